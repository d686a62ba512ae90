# The font benchmark runs beside the quiet renderer plug-in.
set(font_bench_dir ${CMAKE_BINARY_DIR}/bin/font-bench)
add_quiet_renderer_plugin(FontBenchFresco ${font_bench_dir})
set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${font_bench_dir} BUILD_RPATH "$ORIGIN/..")
add_dependencies(${name} FontBenchFresco)
