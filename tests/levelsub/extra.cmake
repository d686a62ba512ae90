# The level screen builds its world and the player bodies through the real renderer
# plug-in, with the generated models, animations, textures and sounds.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
