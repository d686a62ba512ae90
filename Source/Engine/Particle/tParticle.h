#pragma once
// One particle of the shared pool. Its vertex in the pool's vertex buffer is fixed
// for its whole existence; emitters only rewrite that vertex's position and colour.

#include "MathTypes.h"
#include "tColorf.h"

#include <cstdint>

struct tParticle {
    bool inUse = false;  // lent to an emitter
    bool alive = false;  // released and not yet killed
    tVector3 position;
    tColorf color;
    float age = 0.0f;
    float life = 0.0f;
    tVector3 acceleration;
    tVector3 velocity;
    uint32_t vertexIndex = 0;
    tParticle* next = nullptr;  // the chain of the pool's hash table
    bool active = false;        // set and cleared together with alive
};

// The packed vertex colour: red in byte 0, green 1, blue 2, alpha 3, each component
// clamped to 0..1 first (colours that are interpolated or scaled by an appearance
// may leave that range), then times 255 truncated.
uint32_t PackParticleColor(const tColorf& color);
