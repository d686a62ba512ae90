# The renderer plug-in and the generated models and animations the bodies load.
add_dependencies(server_tick_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
