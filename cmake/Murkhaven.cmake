# Shared helpers for the project's targets.

find_package(PkgConfig REQUIRED)

# murkhaven_library(<name> <SHARED|MODULE> [RECURSE] [LINK <libs...>] [PRIVATE_LINK <libs...>])
# Builds every .cpp of the calling folder (with RECURSE, of its sub-folders too, each
# of which is then an include folder) into one library, so adding a class never needs
# an edit here. A folder without sources yet gives a header-only interface target.
function(murkhaven_library name kind)
  cmake_parse_arguments(ARG "RECURSE" "" "LINK;PRIVATE_LINK" ${ARGN})
  set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child ${children})
      if(IS_DIRECTORY ${child})
        list(APPEND include_dirs ${child})
      endif()
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dirs})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${include_dirs})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()
