# The drawing tests load the plug-in through the factory: build it first.
add_dependencies(${target} Fresco)
# The state tests read what the plug-in handed to the driver back from the driver.
pkg_check_modules(RENDERER_TEST_GL REQUIRED IMPORTED_TARGET gl)
target_link_libraries(${target} PRIVATE PkgConfig::RENDERER_TEST_GL)
