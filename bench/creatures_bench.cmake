# The renderer plug-in and the generated models and animations it loads.
add_dependencies(creatures_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
