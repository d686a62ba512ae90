# The font tests run beside a recording renderer plug-in named like the real one, in a
# folder of their own, so the renderer factory loads it through its ordinary path.
set(font_recording_dir ${CMAKE_BINARY_DIR}/bin/font-recording)
add_library(FontRecordingFresco MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/GlyphPlugin.cpp)
set_target_properties(FontRecordingFresco PROPERTIES
  OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${font_recording_dir}
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(FontRecordingFresco PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_CURRENT_LIST_DIR}/plugin)
target_link_libraries(FontRecordingFresco PRIVATE IPainter Platform Math Core)
set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${font_recording_dir} BUILD_RPATH "$ORIGIN/..")
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/plugin)
add_dependencies(${target} FontRecordingFresco)
