# The font tests run beside a recording renderer plug-in of their own.
run_beside_stand_in_renderer(${target} FontRecordingFresco ${CMAKE_CURRENT_LIST_DIR}/plugin/GlyphPlugin.cpp font-recording)
