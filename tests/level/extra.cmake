# The layout printer's code and its name-only resource classes.
target_link_libraries(${target} PRIVATE dungeon_dump_text)
add_dependencies(${target} dungeon_dump)
