# These tests press keys on the shared X display: a window that another test opens
# meanwhile would take the focus, so they run alone.
list(APPEND area_properties RUN_SERIAL TRUE)
