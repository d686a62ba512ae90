// The tests of this program need no output: they run on OpenAL Soft's null back end,
// chosen before anything opens a device.
#include <cstdlib>

namespace {

const int kNullBackend = setenv("ALSOFT_DRIVERS", "null", 1);

}  // namespace
