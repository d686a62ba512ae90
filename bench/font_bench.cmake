# The font benchmark draws through the recording renderer that the factory hands out.
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
