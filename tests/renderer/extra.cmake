# The drawing tests load the plug-in through the factory: build it first.
add_dependencies(${target} Fresco)
