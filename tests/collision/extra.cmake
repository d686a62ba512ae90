# The debug drawing of volumes is checked against the recording renderer plug-in that
# the mesh-render tests build: the program runs beside it.
set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/recording
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/meshrender/plugin)
add_dependencies(${target} RecordingFresco)
