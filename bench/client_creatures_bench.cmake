# The renderer plug-in and the generated models, animations and sounds of the creatures.
add_dependencies(client_creatures_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
