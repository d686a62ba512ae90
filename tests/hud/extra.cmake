# The HUD and minimap tests run beside a recording renderer plug-in of their own.
run_beside_stand_in_renderer(${target} HudRecordingFresco ${CMAKE_CURRENT_LIST_DIR}/plugin/HudPlugin.cpp hud-recording)
# The committed pictures and settings file must be what their generators write.
add_dependencies(${target} gen_textures gen_minimap_settings)
# The player bodies load the generated animations and sounds.
add_dependencies(${target} animation_samples audio_samples)
target_compile_definitions(${target} PRIVATE
  GEN_TEXTURES="$<TARGET_FILE:gen_textures>"
  GEN_MINIMAP_SETTINGS="$<TARGET_FILE:gen_minimap_settings>")

# The screen test draws a level, four panels and the minimap with the real plug-in,
# so it is a program of its own in the ordinary output folder.
file(GLOB hud_pixel_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pixels/*.cpp)
if(hud_pixel_sources)
  add_executable(test_hud_pixels ${hud_pixel_sources})
  target_include_directories(test_hud_pixels PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(test_hud_pixels PRIVATE ${MURKHAVEN_TEST_LIBS} GTest::gtest GTest::gtest_main)
  add_dependencies(test_hud_pixels Fresco animation_samples audio_samples)
  gtest_discover_tests(test_hud_pixels
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS hud
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
endif()
