# The trail tests run beside a recording renderer plug-in of their own.
run_beside_stand_in_renderer(${target} TrailRecordingFresco ${CMAKE_CURRENT_LIST_DIR}/plugin/RecorderPlugin.cpp trail-recording)
