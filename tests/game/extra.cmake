# The game's tests draw through the real back end, check the generated menu art, run
# the program itself as a child and drive the input through SDL events.
add_dependencies(${target} Fresco audio_samples Murkhaven)
if(TARGET gen_menu_art)
  add_dependencies(${target} gen_menu_art)
  target_compile_definitions(${target} PRIVATE MURKHAVEN_GEN_MENU_ART="$<TARGET_FILE:gen_menu_art>")
endif()
pkg_check_modules(GAME_TEST_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${target} PRIVATE PkgConfig::GAME_TEST_SDL)
