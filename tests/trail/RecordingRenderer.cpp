// The recording renderer that the trail programs' factory hands out.
#include "RecordingPluginSeam.h"
