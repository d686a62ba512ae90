# The draw-sequence tests run beside a recording renderer plug-in.
run_beside_stand_in_renderer(${target} RecordingFresco ${CMAKE_CURRENT_LIST_DIR}/plugin/RecordingPlugin.cpp recording)
# The skin tests build their models with the sample generator's writer.
target_sources(${target} PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/gen_models/ModelWriter.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/gen_models)
