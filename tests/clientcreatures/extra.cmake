# The creatures' bodies and the level load through the real renderer plug-in; their
# textures, models, animations and sounds come from the generators.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
