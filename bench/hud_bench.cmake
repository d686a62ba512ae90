# The HUD benchmark: hud_bench with the real plug-in beside the libraries, and the same
# source as hud_recording_bench beside the recording painter. Both load player bodies
# with the generated animations and sounds.
add_dependencies(${name} Fresco animation_samples audio_samples)
add_executable(hud_recording_bench ${source})
target_link_libraries(hud_recording_bench PRIVATE ${MURKHAVEN_BENCH_LIBS} benchmark::benchmark benchmark::benchmark_main)
target_include_directories(hud_recording_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(hud_recording_bench PRIVATE HUD_BENCH_RECORDING)
add_dependencies(hud_recording_bench animation_samples audio_samples)
run_beside_stand_in_renderer(hud_recording_bench HudBenchFresco ${CMAKE_CURRENT_SOURCE_DIR}/recording_painter_plugin.cpp hud-bench)
