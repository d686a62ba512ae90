# Whole games build their worlds and the players' bodies through the real renderer
# plug-in, with the generated models, animations, textures and sounds.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
