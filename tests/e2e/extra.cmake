# Host and join through the real program: a script drives two game processes on the
# suite's X display. The high-score file each leaves is loaded by the game's reader.
add_executable(e2e_check_save ${area_dir}/check/CheckSave.cpp)
target_link_libraries(e2e_check_save PRIVATE MurkhavenGame)

add_test(NAME e2e.HostAndJoinThroughTheProgram
  COMMAND ${area_dir}/e2e.sh ${CMAKE_SOURCE_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_BINARY_DIR}/e2e level)
set_tests_properties(e2e.HostAndJoinThroughTheProgram PROPERTIES
  LABELS e2e RUN_SERIAL TRUE TIMEOUT 240
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
