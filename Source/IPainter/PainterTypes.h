#pragma once
// The vocabularies and platform handles that the renderer interface and its resources
// share. Window, module and shader handles are those of the platform layers: an SDL
// window stands where a window handle was, a GLSL program where a shader program was.

#include "GameWindow.h"
#include "ShaderProgram.h"

// Pixel layouts of images and textures.
typedef unsigned ImageFormat;
enum : unsigned {
    IMAGE_FORMAT_BGRA = 0,
    IMAGE_FORMAT_BGR = 1,
    IMAGE_FORMAT_TGA16 = 2,
    IMAGE_FORMAT_A1R5G5B5 = 3,
    IMAGE_FORMAT_R5G6B5 = 4,
    IMAGE_FORMAT_LUMINANCE = 5,
    IMAGE_FORMAT_DXT1 = 6,
    IMAGE_FORMAT_DXT3 = 7,
    IMAGE_FORMAT_DXT5 = 8,
    IMAGE_FORMAT_NONE = 0xFFFFFFFFu
};

// Bytes per pixel of the uncompressed formats (4, 3, 2, 2, 2, 1 for 0 to 5), else 0.
unsigned ImageBytesPerPixel(ImageFormat format);

// The streams of a vertex buffer.
typedef unsigned VertexField;
enum : unsigned {
    VERTEX_POSITION = 0x1,
    VERTEX_NORMAL = 0x2,
    VERTEX_COLOR = 0x4,
    VERTEX_SECONDARY_COLOR = 0x8,
    VERTEX_TEXCOORD0 = 0x10,
    VERTEX_TEXCOORD1 = 0x20,
    VERTEX_TEXCOORD2 = 0x40,
    VERTEX_TEXCOORD3 = 0x80,
    VERTEX_WEIGHTS = 0x2000,
    VERTEX_BONE_INDICES = 0x4000
};
inline unsigned VertexTexCoordField(unsigned set)
{
    return 0x10u << set;
}
constexpr unsigned kNumTexCoordSets = 4;

// Primitive codes of the draw operations; any other value draws triangles.
enum : unsigned {
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINES = 1,
    PRIMITIVE_LINE_STRIP = 2,
    PRIMITIVE_LINE_LOOP = 3,
    PRIMITIVE_TRIANGLES = 4,
    PRIMITIVE_TRIANGLE_FAN = 5,
    PRIMITIVE_TRIANGLE_STRIP = 6
};

// Matrix slots of the renderer.
enum : unsigned { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2, NUM_MATRICES = 3 };

typedef PYX::tWindow* WindowHandle;
// Stands for the module instance that registered a window class; nothing on Linux
// needs one, so it is carried along unused.
typedef void* InstanceHandle;
typedef PYX::WindowProc WindowProcedure;
typedef PYX::tShaderContext* ShaderContext;
typedef PYX::ShaderProfile ShaderProfile;
typedef PYX::tShaderProgram* ShaderProgram;
typedef PYX::tShaderParameter* ShaderParameter;
