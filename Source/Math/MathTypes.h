#pragma once
// The value types of the math library: plain records of 32-bit floats that the
// renderer, the scene graph and the game world pass by value and by reference.

struct tVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct tVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// Sixteen floats in the order OpenGL loads them; translation sits in 12, 13, 14.
// Points are row vectors, so element m[row * 4 + column] multiplies coordinate
// `row` of the point into coordinate `column` of the result.
struct tMatrix4x4 {
    float m[16] = {};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

// w is the scalar part; (1, 0, 0, 0) is no rotation.
struct tQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The plane a*x + b*y + c*z + d = 0; (a, b, c) is its normal.
struct tPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

inline bool operator==(const tVector3& l, const tVector3& r)
{
    return l.x == r.x && l.y == r.y && l.z == r.z;
}

inline bool operator!=(const tVector3& l, const tVector3& r)
{
    return !(l == r);
}
