# The game's level screen and server level state, the renderer plug-in and the
# generated models and animations the level loads.
target_link_libraries(client_snapshot_bench PRIVATE MurkhavenGame)
add_dependencies(client_snapshot_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
