# The draw-sequence tests run beside a recording renderer plug-in named like the real
# one, so the renderer factory loads it through its ordinary path.
set(recording_dir ${CMAKE_BINARY_DIR}/bin/recording)
add_library(RecordingFresco MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/RecordingPlugin.cpp)
set_target_properties(RecordingFresco PROPERTIES
  OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${recording_dir}
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(RecordingFresco PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_CURRENT_LIST_DIR}/plugin)
target_link_libraries(RecordingFresco PRIVATE IPainter Platform Math Core)
set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${recording_dir} BUILD_RPATH "$ORIGIN/..")
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/plugin)
add_dependencies(${target} RecordingFresco)
# The skin tests build their models with the sample generator's writer.
target_sources(${target} PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/gen_models/ModelWriter.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/gen_models)
