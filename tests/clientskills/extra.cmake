# The projectiles' effects and sounds load through the real renderer plug-in and the
# generated sound samples.
add_dependencies(${target} Fresco audio_samples)
