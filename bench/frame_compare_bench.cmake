# Irrlicht is the engine the frame is measured against; only this benchmark links it
# (tools/setup.sh installs it). The program has its own main: each engine draws in a
# child process of its own.
find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht)
find_library(IRRLICHT_LIBRARY Irrlicht)
if(IRRLICHT_INCLUDE_DIR AND IRRLICHT_LIBRARY)
  pkg_check_modules(FRAME_COMPARE_GL REQUIRED IMPORTED_TARGET gl)
  set_property(TARGET ${name} PROPERTY LINK_LIBRARIES ${MURKHAVEN_BENCH_LIBS})
  target_include_directories(${name} SYSTEM PRIVATE ${IRRLICHT_INCLUDE_DIR})
  target_link_libraries(${name} PRIVATE ${IRRLICHT_LIBRARY} PkgConfig::FRAME_COMPARE_GL)
  if(TARGET Fresco)
    add_dependencies(${name} Fresco)
  endif()
else()
  message(WARNING "Irrlicht not found (tools/setup.sh installs libirrlicht-dev): ${name} is not built")
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
