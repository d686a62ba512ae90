# The menu benchmark runs the game's main menu: it needs the game library, the real
# renderer plug-in beside it and the generated sounds.
target_link_libraries(${name} PRIVATE MurkhavenGame)
add_dependencies(${name} Fresco)
if(TARGET audio_samples)
  add_dependencies(${name} audio_samples)
endif()
