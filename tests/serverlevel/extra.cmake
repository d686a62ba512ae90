# The level's tileset and the creatures' bodies load through the real renderer
# plug-in; their textures, models and animations come from the generators.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
