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

# run_beside_stand_in_renderer(<program> <plugin> <source> <folder>)
# Builds <plugin>, a stand-in renderer plug-in from <source> (on tests/support's
# recording painter) named like the real one, into bin/<folder>, and puts <program>
# there too, so the renderer factory loads the stand-in through its ordinary path.
# Both see the headers beside <source>.
function(run_beside_stand_in_renderer program plugin source folder)
  set(dir ${CMAKE_BINARY_DIR}/bin/${folder})
  get_filename_component(source_dir ${source} DIRECTORY)
  add_library(${plugin} MODULE ${source})
  set_target_properties(${plugin} PROPERTIES
    OUTPUT_NAME Fresco PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    BUILD_RPATH "$ORIGIN/..")
  target_include_directories(${plugin} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${source_dir})
  target_link_libraries(${plugin} PRIVATE IPainter Platform Math Core)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir} BUILD_RPATH "$ORIGIN/..")
  target_include_directories(${program} PRIVATE ${source_dir})
  add_dependencies(${program} ${plugin})
endfunction()
