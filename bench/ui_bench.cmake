# The widget benchmark runs beside the quiet renderer plug-in.
set(ui_bench_dir ${CMAKE_BINARY_DIR}/bin/ui-bench)
add_quiet_renderer_plugin(UIBenchFresco ${ui_bench_dir})
target_link_libraries(${name} PRIVATE MurkhavenGame)
set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ui_bench_dir} BUILD_RPATH "$ORIGIN/..")
add_dependencies(${name} UIBenchFresco)
