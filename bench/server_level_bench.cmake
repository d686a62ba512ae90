# The game's server level state, the renderer plug-in and the generated models and
# animations the level loads.
target_link_libraries(server_level_bench PRIVATE MurkhavenGame)
add_dependencies(server_level_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
