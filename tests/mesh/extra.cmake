# The pixel test loads the real renderer plug-in; the sample-data test runs the generator.
add_dependencies(${target} Fresco gen_appearances)
target_compile_definitions(${target} PRIVATE GEN_APPEARANCES="$<TARGET_FILE:gen_appearances>")
