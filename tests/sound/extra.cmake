# The tests that listen to the mix run in a program of their own: OpenAL Soft picks
# its back end once per process, and these need the wave back end, which writes
# what would be heard to a file.
file(GLOB output_sources CONFIGURE_DEPENDS ${area_dir}/output/*.cpp)
add_executable(test_sound_output ${output_sources})
target_include_directories(test_sound_output PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${area_dir})
target_link_libraries(test_sound_output PRIVATE ${MURKHAVEN_TEST_LIBS} GTest::gtest GTest::gtest_main)
target_compile_definitions(test_sound_output PRIVATE MURKHAVEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(test_sound_output
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS sound)
