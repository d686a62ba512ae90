#pragma once
// Shader programs for the renderer. Programs are GLSL, compiled through OpenGL's own
// shader objects, and are handled the way a shading runtime handles them: a context
// that owns programs, a profile per pipeline stage, and parameters looked up by name
// ("light.position", "boneMatrix") whose values persist in the program, also while
// another program is bound. State-matrix parameters take their value from the matrices
// loaded into OpenGL at the call.
//
// A name declared in the source but dropped by the compiler is still a parameter: it
// can be set, the value simply goes nowhere. A name the source never declares is not.
// Every call except CreateShaderContext needs a current OpenGL context.

#include <string>

namespace PYX {

struct tShaderContext;
struct tShaderProgram;
struct tShaderParameter;

enum ShaderProfile : int { SHADER_PROFILE_UNKNOWN = 0, SHADER_PROFILE_VERTEX = 1, SHADER_PROFILE_FRAGMENT = 2 };

// The state-matrix and transform codes.
enum ShaderStateMatrix : unsigned {
    SHADER_MODELVIEW_MATRIX = 4,
    SHADER_PROJECTION_MATRIX = 5,
    SHADER_TEXTURE_MATRIX = 6,
    SHADER_MODELVIEW_PROJECTION_MATRIX = 7
};
enum ShaderMatrixTransform : unsigned {
    SHADER_MATRIX_IDENTITY = 0,
    SHADER_MATRIX_TRANSPOSE = 1,
    SHADER_MATRIX_INVERSE = 2,
    SHADER_MATRIX_INVERSE_TRANSPOSE = 3
};

tShaderContext* CreateShaderContext();
// Destroys the context's remaining programs too.
void DestroyShaderContext(tShaderContext* context);
bool IsShaderContext(const tShaderContext* context);
ShaderProfile LatestVertexProfile();
ShaderProfile LatestFragmentProfile();

// Compiles and links the GLSL file as the profile's stage (entry point main). Null on
// failure, with the reason in error.
tShaderProgram* CreateProgramFromFile(tShaderContext* context, ShaderProfile profile, const char* file,
                                      std::string& error);
bool IsShaderProgram(const tShaderProgram* program);
void DestroyProgram(tShaderProgram* program);

// Makes the program current and sends it the values set since it was last current.
void BindProgram(tShaderProgram* program);
// No program current: the stage goes back to the fixed pipeline.
void UnbindProfile(ShaderProfile profile);

tShaderParameter* GetNamedParameter(tShaderProgram* program, const char* name);

// Values; a parameter keeps those components the call does not give. Doubles are
// narrowed to float.
void SetParameter(tShaderParameter* parameter, int components, const float* values);
void SetParameter(tShaderParameter* parameter, int components, const double* values);
// A 4x4 matrix given rows first; element index of a matrix array (0 for a single one).
void SetMatrixParameterRows(tShaderParameter* parameter, const float* matrix, int index);
void SetStateMatrixParameter(tShaderParameter* parameter, unsigned matrix, unsigned transform);

// Vertex attribute parameters.
void SetParameterPointer(tShaderParameter* parameter, int size, unsigned type, int stride, const void* pointer);
void EnableClientState(tShaderParameter* parameter);
void DisableClientState(tShaderParameter* parameter);

// Sampler parameters; each sampler of a program has its own texture unit, counted from 0
// in the order of declaration.
void SetTextureParameter(tShaderParameter* parameter, unsigned texture);
void EnableTextureParameter(tShaderParameter* parameter);
void DisableTextureParameter(tShaderParameter* parameter);

}  // namespace PYX
