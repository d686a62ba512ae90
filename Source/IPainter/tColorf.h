#pragma once
// A colour of four floats, red, green, blue and alpha, as the render states and
// the lights carry it.

struct tColorf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

inline bool operator==(const tColorf& l, const tColorf& r)
{
    return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a;
}

inline bool operator!=(const tColorf& l, const tColorf& r)
{
    return !(l == r);
}
