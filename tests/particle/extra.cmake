# The pixel test loads the plug-in through the factory.
add_dependencies(${target} Fresco)
