#pragma once
// The key code (0 to 255, the PC scan-code numbering that key bindings are stored
// in) of an SDL scancode, extended keys included; 0 for keys without one.

#include <cstdint>

namespace PYX {

uint8_t KeyCodeFromScancode(int scancode);

}  // namespace PYX
