/*
 * Gives access by name to the parameters of a shader program in the PYX layer. A program has to be
 * loaded first; AddParameter then resolves a name to a handle and keeps it in m_Parameters. Each
 * setter asks Find for that handle and passes it on to PYX with the value. A name that was not
 * added throws, even if the program itself declares it.
 */
#include "COGLShader.h"

#include "CShaderException.h"

#include <cstdio>

namespace {

const char* const kFile = "COGLShader";

// Builds the text for errors that mention a parameter. The format must match the arguments: two %s
// when operation is given, the operation first and then the name, and a single %s when it is null.
// A null name prints as empty text, and a message longer than 511 characters is cut off. Being
// noreturn, it lets callers go on as if the failed check had passed.
[[noreturn]] void ThrowNamed(const char* format, const char* operation, const char* name, int line)
{
    char message[512];
    if (operation != nullptr)
        std::snprintf(message, sizeof message, format, operation, name ? name : "");
    else
        std::snprintf(message, sizeof message, format, name ? name : "");
    throw CShaderException(message, kFile, line);
}

}  // namespace

COGLShader::COGLShader() = default;
COGLShader::~COGLShader() = default;

void COGLShader::LoadProgram(const char* file)
{
    IBaseShader::LoadProgram(file);
}

// The context is checked before the program is touched, so a bad context shows up as an exception
// here and not as a draw without its shader.
void COGLShader::Bind()
{
    if (!PYX::IsShaderContext(m_pContext))
        throw CShaderException("Invalid Shader Context", kFile, 53);
    PYX::BindProgram(m_pProgram);
}

// Works on the profile, not on the program, so it needs no loaded program and makes no check of
// its own.
void COGLShader::Unbind()
{
    PYX::UnbindProfile(m_nProfile);
}

// Has to run once for each name before any setter uses it. Adding a name twice is an error and
// leaves the first handle in place.
void COGLShader::AddParameter(const char* name)
{
    if (m_pProgram == nullptr)
        throw CShaderException("No shader program loaded!", kFile, 84);
    if (name != nullptr && m_Parameters.count(name) != 0)
        ThrowNamed("COGLShader::AddParameter(): Shader parameter %s already exists", nullptr, name, 91);
    // A null name takes the same path as one the program does not know: both give a null handle
    // and throw below, so m_Parameters never holds a null handle or sees a null key.
    ShaderParameter parameter = name ? PYX::GetNamedParameter(m_pProgram, name) : nullptr;
    if (parameter == nullptr)
        ThrowNamed("COGLShader::AddParameter(): Invalid shader parameter %s", nullptr, name, 100);
    m_Parameters[name] = parameter;
}

// The two numbers are literals that travel in the exception and tell which setter failed and why.
// For SetParameter1f, 121 means that no program was loaded and 128 that the name was not added.
// They do not follow the position of the code, so moving a setter leaves them as they are.
ShaderParameter COGLShader::Find(const char* operation, const char* name, int noProgramLine, int missingLine) const
{
    if (m_pProgram == nullptr)
        throw CShaderException("No shader program loaded!", kFile, noProgramLine);
    // A null name is turned into the end iterator, which avoids a lookup with null and reports it
    // as a missing parameter.
    const auto found = name ? m_Parameters.find(name) : m_Parameters.end();
    if (found == m_Parameters.end())
        ThrowNamed("COGLShader::%s(): Shader parameter %s does not exist", operation, name, missingLine);
    return found->second;
}

// This setter shows the pattern of all that follow: Find runs while the arguments are evaluated,
// so a failure throws before PYX is called and no value is changed. The number after the handle is
// the count of components, and the pointer's type, float or double, picks the PYX overload.
void COGLShader::SetParameter1f(const char* name, float x)
{
    PYX::SetParameter(Find("SetParameter1f", name, 121, 128), 1, &x);
}

void COGLShader::SetParameter1fv(const char* name, const float* v)
{
    PYX::SetParameter(Find("SetParameter1fv", name, 149, 156), 1, v);
}

void COGLShader::SetParameter1d(const char* name, double x)
{
    PYX::SetParameter(Find("SetParameter1d", name, 177, 184), 1, &x);
}

void COGLShader::SetParameter1dv(const char* name, const double* v)
{
    PYX::SetParameter(Find("SetParameter1dv", name, 205, 212), 1, v);
}

void COGLShader::SetParameter2f(const char* name, float x, float y)
{
    // Separate components are gathered into an array because PYX takes a pointer and a count; it
    // lives only until the call returns.
    const float v[] = {x, y};
    PYX::SetParameter(Find("SetParameter2f", name, 233, 240), 2, v);
}

void COGLShader::SetParameter2fv(const char* name, const float* v)
{
    // The caller's array is passed straight on and must hold as many values as the count says,
    // here 2.
    PYX::SetParameter(Find("SetParameter2fv", name, 261, 268), 2, v);
}

void COGLShader::SetParameter2d(const char* name, double x, double y)
{
    const double v[] = {x, y};
    PYX::SetParameter(Find("SetParameter2d", name, 289, 296), 2, v);
}

void COGLShader::SetParameter2dv(const char* name, const double* v)
{
    PYX::SetParameter(Find("SetParameter2dv", name, 317, 324), 2, v);
}

void COGLShader::SetParameter3f(const char* name, float x, float y, float z)
{
    const float v[] = {x, y, z};
    PYX::SetParameter(Find("SetParameter3f", name, 345, 352), 3, v);
}

void COGLShader::SetParameter3fv(const char* name, const float* v)
{
    PYX::SetParameter(Find("SetParameter3fv", name, 373, 380), 3, v);
}

void COGLShader::SetParameter3d(const char* name, double x, double y, double z)
{
    const double v[] = {x, y, z};
    PYX::SetParameter(Find("SetParameter3d", name, 401, 408), 3, v);
}

void COGLShader::SetParameter3dv(const char* name, const double* v)
{
    PYX::SetParameter(Find("SetParameter3dv", name, 429, 436), 3, v);
}

void COGLShader::SetParameter4f(const char* name, float x, float y, float z, float w)
{
    const float v[] = {x, y, z, w};
    PYX::SetParameter(Find("SetParameter4f", name, 457, 464), 4, v);
}

void COGLShader::SetParameter4fv(const char* name, const float* v)
{
    PYX::SetParameter(Find("SetParameter4fv", name, 485, 492), 4, v);
}

void COGLShader::SetParameter4d(const char* name, double x, double y, double z, float w)
{
    // w arrives as a float while the others are doubles; it is widened so that all four go through
    // the double overload together.
    const double v[] = {x, y, z, static_cast<double>(w)};
    PYX::SetParameter(Find("SetParameter4d", name, 513, 520), 4, v);
}

void COGLShader::SetParameter4dv(const char* name, const double* v)
{
    PYX::SetParameter(Find("SetParameter4dv", name, 541, 548), 4, v);
}

// Takes the matrix by rows and sets the element at index of a matrix parameter.
void COGLShader::SetMatrixParameterfr(const char* name, const float* matrix, int index)
{
    PYX::SetMatrixParameterRows(Find("SetMatrixParameterfr", name, 598, 605), matrix, index);
}

// The same as index 0 of the overload above. Both report the same operation name, so only the
// numbers, 569 and 576 against 598 and 605, tell them apart in an exception.
void COGLShader::SetMatrixParameterfr(const char* name, const float* matrix)
{
    PYX::SetMatrixParameterRows(Find("SetMatrixParameterfr", name, 569, 576), matrix, 0);
}

// Size, type, stride and pointer go on unchecked; only the name is verified here.
void COGLShader::SetParameterPointer(const char* name, int size, unsigned type, int stride, const void* pointer)
{
    PYX::SetParameterPointer(Find("SetParameterPointer", name, 628, 635), size, type, stride, pointer);
}

void COGLShader::EnableClientState(const char* name)
{
    PYX::EnableClientState(Find("EnableClientState", name, 653, 660));
}

void COGLShader::DisableClientState(const char* name)
{
    PYX::DisableClientState(Find("DisableClientState", name, 678, 685));
}

void COGLShader::SetTextureParameter(const char* name, unsigned texture)
{
    PYX::SetTextureParameter(Find("SetTextureParameter", name, 704, 711), texture);
}

void COGLShader::EnableTextureParameter(const char* name)
{
    PYX::EnableTextureParameter(Find("EnableTextureParameter", name, 729, 736));
}

void COGLShader::DisableTextureParameter(const char* name)
{
    PYX::DisableTextureParameter(Find("DisableTextureParameter", name, 754, 761));
}

void COGLShader::SetStateMatrixParameter(const char* name, unsigned matrix, unsigned transform)
{
    PYX::SetStateMatrixParameter(Find("SetStateMatrixParameter", name, 783, 790), matrix, transform);
}
