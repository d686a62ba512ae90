# The shop builds Warrior bodies on both sides and draws its columns through the real
# renderer plug-in; models, animations, textures and sounds come from the generators.
add_dependencies(${target} Fresco animation_samples audio_samples gen_textures gen_appearances gen_models)
if(TARGET gen_menu_art)
  add_dependencies(${target} gen_menu_art)
endif()
if(TARGET gen_ui_art)
  add_dependencies(${target} gen_ui_art)
endif()
