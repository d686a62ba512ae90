# The console draws through the real renderer plug-in; the command tests build Warrior
# bodies, whose models and animations come from the generators.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
if(TARGET gen_menu_art)
  add_dependencies(${target} gen_menu_art)
  target_compile_definitions(${target} PRIVATE MURKHAVEN_GEN_MENU_ART="$<TARGET_FILE:gen_menu_art>")
endif()
# The keyboard test feeds SDL key events.
pkg_check_modules(CONSOLE_TEST_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${target} PRIVATE PkgConfig::CONSOLE_TEST_SDL)
