# The renderer plug-in and the generated models, animations and sounds of the bodies.
add_dependencies(client_characters_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
