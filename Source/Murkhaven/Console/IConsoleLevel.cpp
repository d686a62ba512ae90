/*
 * Defines the shared running-level pointer, null until SetRunning announces a level.
 */
#include "IConsoleLevel.h"

IConsoleLevel* IConsoleLevel::m_pRunning = nullptr;
