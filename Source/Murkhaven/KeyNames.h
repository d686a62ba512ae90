#pragma once
// The names the keyboard binding page shows for DirectInput key codes.

// The name of a key code 0 to 254; "" for codes without one.
const char* GetKeyName(unsigned code);
