# The widget benchmark runs beside a quiet renderer plug-in named like the real one, in
# a folder of its own, so the renderer factory loads it through its ordinary path.
set(ui_bench_dir ${CMAKE_BINARY_DIR}/bin/ui-bench)
add_library(UIBenchFresco MODULE ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench_plugin.cpp)
set_target_properties(UIBenchFresco PROPERTIES
  OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${ui_bench_dir}
  BUILD_RPATH "$ORIGIN/..")
target_include_directories(UIBenchFresco PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(UIBenchFresco PRIVATE IPainter Platform Math Core)
target_link_libraries(${name} PRIVATE MurkhavenGame)
set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ui_bench_dir} BUILD_RPATH "$ORIGIN/..")
add_dependencies(${name} UIBenchFresco)
