#pragma once
// The one pseudo-random sequence of the process. Dungeons are generated from it on
// every peer, so it keeps the classic 32-bit LCG bit for bit (results 0 to 32767;
// seed 1 gives 41, 18467, 6334, ...). Never use the C library's rand in its place.

namespace PYX {

constexpr int RANDOM_MAX = 32767;

void Srand(unsigned int seed);
int Rand();

}  // namespace PYX
