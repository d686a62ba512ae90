# The play states and the lobby draw through the real back end, play the generated
# music and check the generated lobby pictures. The lobby's class figures and the
# server characters load the generated player models and animations.
add_dependencies(${target} Fresco audio_samples animation_samples gen_textures gen_appearances gen_models)
if(TARGET gen_menu_art)
  add_dependencies(${target} gen_menu_art)
  target_compile_definitions(${target} PRIVATE MURKHAVEN_GEN_MENU_ART="$<TARGET_FILE:gen_menu_art>")
endif()
