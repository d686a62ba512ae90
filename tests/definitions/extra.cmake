# The definitions load their appearances' textures through the real renderer plug-in,
# and the sample data comes from the generators.
add_dependencies(${target} Fresco animation_samples audio_samples)
