/*
 * Advances one shared 32-bit state per call and returns its bits 16 to 30.
 */
#include "Random.h"

#include <cstdint>

namespace PYX {
namespace {
uint32_t g_State = 1;
}

void Srand(unsigned int seed)
{
    g_State = seed;
}

int Rand()
{
    g_State = g_State * 214013u + 2531011u;
    return static_cast<int>((g_State >> 16) & 0x7FFF);
}

}  // namespace PYX
