# The layout printer's code and its name-only resource classes.
target_link_libraries(${target} PRIVATE dungeon_dump_text)
add_dependencies(${target} dungeon_dump)
# The asset tests load the real renderer plug-in and run the level data's generators.
add_dependencies(${target} Fresco gen_textures gen_appearances gen_models)
target_compile_definitions(${target} PRIVATE
  GEN_TEXTURES="$<TARGET_FILE:gen_textures>"
  GEN_APPEARANCES="$<TARGET_FILE:gen_appearances>"
  GEN_MODELS="$<TARGET_FILE:gen_models>")
