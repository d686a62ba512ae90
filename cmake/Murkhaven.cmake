# Shared helpers for the project's targets.

# murkhaven_library(<name> <SHARED|MODULE> [LINK <libs...>])
# Builds every .cpp in the calling folder (and its sub-folders, for Platform) into
# one library, so adding a class never needs an edit here.
function(murkhaven_library name kind)
  cmake_parse_arguments(ARG "RECURSE" "" "LINK;PRIVATE_LINK" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()
