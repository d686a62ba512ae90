/*
 * Packs a floating-point colour into one 32-bit value, a byte per component.
 */
#include "tParticle.h"

namespace {

uint32_t PackComponent(float value, unsigned shift)
{
    // NaN compares false both ways and becomes 0.
    const float clamped = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    // 0.5 gives 127.5, truncated to 127; with shift 8 that is 0x7F00.
    return static_cast<uint32_t>(clamped * 255.0f) << shift;
}

}  // namespace

uint32_t PackParticleColor(const tColorf& color)
{
    return PackComponent(color.r, 0) | PackComponent(color.g, 8) | PackComponent(color.b, 16) |
           PackComponent(color.a, 24);
}
