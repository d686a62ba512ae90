# The font benchmark runs beside the quiet renderer plug-in.
run_beside_stand_in_renderer(${name} FontBenchFresco ${CMAKE_CURRENT_SOURCE_DIR}/quiet_painter_plugin.cpp font-bench)
