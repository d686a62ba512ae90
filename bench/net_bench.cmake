# ENet is the reference the transport is measured against; only this benchmark links it.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(${name} PRIVATE PkgConfig::ENET)
