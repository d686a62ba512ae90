#pragma once
// The port every game hosts and joins on. One value for the whole process: only
// tests change it, so that suites running side by side do not meet.

#include <cstdint>

uint16_t GetGamePort();
void SetGamePort(uint16_t port);
