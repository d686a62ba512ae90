# The level screen builds its world and the player bodies through the real renderer
# plug-in, with the generated models, animations, textures and sounds.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
# The input test feeds SDL key events.
pkg_check_modules(LEVELSUB_TEST_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${target} PRIVATE PkgConfig::LEVELSUB_TEST_SDL)
