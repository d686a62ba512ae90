# Player bodies load their models through the real renderer plug-in, with the
# generated animations, appearances, weapon models and sounds.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
