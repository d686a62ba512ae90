# The renderer plug-in and the generated models the Warrior's body loads.
add_dependencies(characters_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
