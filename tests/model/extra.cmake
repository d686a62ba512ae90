# The tests craft small and broken model files with the sample generator's writer,
# which writes the formats independently of the readers under test.
target_sources(${target} PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/gen_models/ModelWriter.cpp
  ${CMAKE_SOURCE_DIR}/tools/gen_models/Shapes.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/gen_models)
# The skinning pixel test loads the plug-in through the factory.
add_dependencies(${target} Fresco)
