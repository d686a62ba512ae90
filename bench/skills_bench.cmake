# The renderer plug-in and the generated models the creatures load.
add_dependencies(skills_bench Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
