# Text and menus drawn by the real back end: build the plug-in first.
add_dependencies(${target} Fresco)
