# The soak hosts a game in the test process and runs the bot program against it.
add_dependencies(${target} Fresco audio_samples bot)
set(area_properties RUN_SERIAL TRUE TIMEOUT 900)
