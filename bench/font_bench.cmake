# The font benchmark runs beside a quiet renderer plug-in named like the real one, in a
# folder of its own, so the renderer factory loads it through its ordinary path.
set(font_bench_dir ${CMAKE_BINARY_DIR}/bin/font-bench)
add_library(FontBenchFresco MODULE ${CMAKE_CURRENT_SOURCE_DIR}/font_bench_plugin.cpp)
set_target_properties(FontBenchFresco PROPERTIES
  OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${font_bench_dir}
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(FontBenchFresco PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(FontBenchFresco PRIVATE IPainter Platform Math Core)
set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${font_bench_dir} BUILD_RPATH "$ORIGIN/..")
add_dependencies(${name} FontBenchFresco)
