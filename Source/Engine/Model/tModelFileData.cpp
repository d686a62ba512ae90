#include "tModelFileData.h"

#include <cmath>

namespace {

uint32_t PackComponent(float value, unsigned shift)
{
    // Only the low 8 bits are kept; the product is bounded first so that no value
    // of a file can make the conversion undefined.
    const double product = static_cast<double>(value) * 255.0;
    int64_t whole = 0;
    if (std::isfinite(product) && std::fabs(product) < 2147483647.0)
        whole = static_cast<int64_t>(product);
    return (static_cast<uint32_t>(whole) & 0xFFu) << shift;
}

}  // namespace

uint32_t PackModelColor(float r, float g, float b, float a)
{
    return PackComponent(r, 0) | PackComponent(g, 8) | PackComponent(b, 16) | PackComponent(a, 24);
}
