# The Warrior's body loads its model through the real renderer plug-in, and the
# placement tests build generated levels with their tileset.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
