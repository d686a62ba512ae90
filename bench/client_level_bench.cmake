# The client level benchmark opens the plug-in beside it.
if(TARGET Fresco)
  add_dependencies(client_level_bench Fresco)
endif()
