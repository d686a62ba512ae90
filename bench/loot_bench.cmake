# The item benchmark loads the weapon textures through the renderer plug-in.
add_dependencies(${name} Fresco)
