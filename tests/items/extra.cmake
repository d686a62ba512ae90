# The sample-data test runs the model and appearance generators; the form tests load
# the weapon appearances, whose textures need the real renderer plug-in.
add_dependencies(${target} Fresco gen_models gen_appearances)
target_compile_definitions(${target} PRIVATE
  GEN_MODELS="$<TARGET_FILE:gen_models>"
  GEN_APPEARANCES="$<TARGET_FILE:gen_appearances>")
