# The trail tests run beside a recording renderer plug-in named like the real one, in a
# folder of their own, so the renderer factory loads it through its ordinary path.
set(trail_recording_dir ${CMAKE_BINARY_DIR}/bin/trail-recording)
add_library(TrailRecordingFresco MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/RecorderPlugin.cpp)
set_target_properties(TrailRecordingFresco PROPERTIES
  OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${trail_recording_dir}
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(TrailRecordingFresco PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_CURRENT_LIST_DIR}/plugin)
target_link_libraries(TrailRecordingFresco PRIVATE IPainter Platform Math Core)
set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${trail_recording_dir} BUILD_RPATH "$ORIGIN/..")
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/plugin)
add_dependencies(${target} TrailRecordingFresco)
