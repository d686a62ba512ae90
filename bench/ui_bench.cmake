# The widget benchmark runs beside the quiet renderer plug-in.
run_beside_stand_in_renderer(${name} UIBenchFresco ${CMAKE_CURRENT_SOURCE_DIR}/quiet_painter_plugin.cpp ui-bench)
target_link_libraries(${name} PRIVATE MurkhavenGame)
