# The geometry, effect and screenshot tests draw through the real plug-in.
add_dependencies(${target} Fresco)
