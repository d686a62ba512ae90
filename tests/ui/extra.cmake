# The widget tests run beside a recording renderer plug-in of their own.
run_beside_stand_in_renderer(${target} UIRecordingFresco ${CMAKE_CURRENT_LIST_DIR}/plugin/UIPlugin.cpp ui-recording)
# The committed pictures must be what the generator writes.
add_dependencies(${target} gen_ui_art)
target_compile_definitions(${target} PRIVATE GEN_UI_ART="$<TARGET_FILE:gen_ui_art>")

# The pixel tests draw with the real plug-in, so they are a program of their own in
# the ordinary output folder.
file(GLOB ui_pixel_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pixels/*.cpp)
add_executable(test_ui_pixels ${ui_pixel_sources})
target_include_directories(test_ui_pixels PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_ui_pixels PRIVATE ${MURKHAVEN_TEST_LIBS} GTest::gtest GTest::gtest_main)
target_compile_definitions(test_ui_pixels PRIVATE
  MURKHAVEN_FIXTURES="${MURKHAVEN_FIXTURES}"
  MURKHAVEN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
add_dependencies(test_ui_pixels Fresco)
gtest_discover_tests(test_ui_pixels
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS ui
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
