# The input tests drive the platform layer with SDL events and virtual joysticks.
pkg_check_modules(INPUT_TEST_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${target} PRIVATE PkgConfig::INPUT_TEST_SDL)
