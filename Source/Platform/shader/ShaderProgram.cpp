/*
 * Builds single-stage GLSL programs and keeps a shadow copy of their parameter values on the CPU.
 * Creation compiles the source, parses its declarations and makes one parameter for each usable
 * name, with its OpenGL location. Setters write into the shadow copy and mark it dirty; the upload
 * follows at once if the program is current, otherwise in BindProgram. Global sets of live
 * contexts and programs let handles be checked by address, and g_Current has to match the program
 * OpenGL is using, because uniform uploads go to whichever program is current.
 */
#include "ShaderProgram.h"

#include "FileSystem.h"
#include "GlslDeclarations.h"

#include <GL/glew.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace PYX {

// One named uniform, struct member or attribute. Callers hold pointers to these, which stay valid
// until the program is destroyed because map nodes do not move.
struct tShaderParameter {
    tShaderProgram* program = nullptr;
    tGlslType type;
    bool attribute = false;
    // Number of elements, at least 1, so a plain variable is uploaded with a count of 1.
    int arraySize = 1;
    // Stays -1 for a name the linker dropped; uploads and attribute calls then do nothing.
    GLint location = -1;
    // Set for samplers only, and fixed when the program is created.
    int textureUnit = -1;
    GLuint texture = 0;
    // Elements lie one after another, type.components floats each. Integer types are kept as
    // floats too and converted at upload.
    std::vector<float> values;
    // True while values holds something that has not been sent to OpenGL.
    bool dirty = false;
};

struct tShaderProgram {
    tShaderContext* context = nullptr;
    ShaderProfile profile = SHADER_PROFILE_UNKNOWN;
    GLuint program = 0;
    std::map<std::string, tShaderParameter> parameters;
};

struct tShaderContext {
    std::set<tShaderProgram*> programs;
};

namespace {

// Membership is tested by address without reading the object, so a handle already destroyed can be
// looked up here.
std::set<const tShaderContext*> g_Contexts;
std::set<const tShaderProgram*> g_Programs;
// The program last bound through BindProgram, or null. It decides whether a changed value can be
// uploaded immediately.
tShaderProgram* g_Current = nullptr;

bool ReadSource(const char* file, std::string& out)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The length OpenGL reports includes the terminating null, so the buffer is filled first and then
// cut back to the text. An object without a log gives an empty string.
std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        program ? glGetProgramInfoLog(object, length, nullptr, &log[0])
                : glGetShaderInfoLog(object, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

// Returns 0 on failure with the log in error, and leaves no shader or program object behind.
GLuint CompileAndLink(GLenum stage, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    // Deleting an attached shader only marks it, so this has to come after the attach and can come
    // before the link status is read.
    glDeleteShader(shader);  // freed with the program
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The values start at zero and are not marked dirty. A mat4 array of 20 elements gets 20 * 16 =
// 320 floats. The program has to be current in OpenGL, since the sampler unit is sent from here.
void AddParameter(tShaderProgram* program, const std::string& name, const tGlslType& type, int arraySize,
                  bool attribute, int& nextUnit)
{
    tShaderParameter& parameter = program->parameters[name];
    parameter.program = program;
    parameter.type = type;
    parameter.attribute = attribute;
    parameter.arraySize = arraySize > 0 ? arraySize : 1;
    parameter.values.assign(static_cast<size_t>(parameter.arraySize * type.components), 0.0f);
    if (attribute) {
        parameter.location = glGetAttribLocation(program->program, name.c_str());
        return;
    }
    parameter.location = glGetUniformLocation(program->program, name.c_str());
    // Drivers may list an array under its first element only, so "bones" is tried again as
    // "bones[0]".
    if (parameter.location < 0 && arraySize > 0)
        parameter.location = glGetUniformLocation(program->program, (name + "[0]").c_str());
    if (type.sampler) {
        // The unit is taken even if the sampler was dropped by the linker, so the numbering
        // depends on the declarations alone and not on what the linker kept.
        parameter.textureUnit = nextUnit++;
        if (parameter.location >= 0)
            glUniform1i(parameter.location, parameter.textureUnit);
    }
}

void CollectParameters(tShaderProgram* program, const std::string& source)
{
    const tGlslDeclarations declarations = ParseGlslDeclarations(source);
    // The program in use is saved and put back at the end. Creating a program therefore does not
    // disturb what is bound, and g_Current stays true.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program->program);
    int nextUnit = 0;
    for (const tGlslVariable& variable : declarations.variables) {
        if (variable.structName.empty()) {
            AddParameter(program, variable.name, variable.type, variable.arraySize, variable.attribute, nextUnit);
            continue;
        }
        const auto found = declarations.structs.find(variable.structName);
        // Arrays of structs get no parameters.
        if (found == declarations.structs.end() || variable.arraySize > 0)
            continue;
        // Struct members become separate parameters under dotted names: a uniform light with a
        // member position is found as "light.position".
        for (const tGlslVariable& member : found->second)
            AddParameter(program, variable.name + "." + member.name, member.type, member.arraySize, false, nextUnit);
    }
    glUseProgram(static_cast<GLuint>(previous));
}

// Call this only while the owning program is current. The whole array is sent, even when one
// element changed.
void Upload(tShaderParameter& p)
{
    // Cleared before the early return, so a parameter with nowhere to go is not tried again at
    // every bind.
    p.dirty = false;
    if (p.location < 0 || p.attribute || p.type.sampler)
        return;
    const GLsizei count = p.arraySize;
    const float* v = p.values.data();
    // Matrices are told apart by columns and have to be tested first, because a mat2 has 4
    // components just like a vec4. No transpose is requested, so values has to be column-major
    // already.
    if (p.type.columns == 4)
        glUniformMatrix4fv(p.location, count, GL_FALSE, v);
    else if (p.type.columns == 3)
        glUniformMatrix3fv(p.location, count, GL_FALSE, v);
    else if (p.type.columns == 2)
        glUniformMatrix2fv(p.location, count, GL_FALSE, v);
    else if (p.type.integer) {
        // The conversion drops the fraction: 2.9 is sent as 2.
        std::vector<GLint> ints(p.values.begin(), p.values.end());
        const GLint* i = ints.data();
        switch (p.type.components) {
        case 1: glUniform1iv(p.location, count, i); break;
        case 2: glUniform2iv(p.location, count, i); break;
        case 3: glUniform3iv(p.location, count, i); break;
        default: glUniform4iv(p.location, count, i); break;
        }
    } else {
        switch (p.type.components) {
        case 1: glUniform1fv(p.location, count, v); break;
        case 2: glUniform2fv(p.location, count, v); break;
        case 3: glUniform3fv(p.location, count, v); break;
        default: glUniform4fv(p.location, count, v); break;
        }
    }
}

// Values reach OpenGL at once when their program is current, otherwise when it is bound.
void Changed(tShaderParameter* p)
{
    p->dirty = true;
    if (p->program == g_Current)
        Upload(*p);
}

// Row r of column c is at index c * 4 + r. The output must not overlap an input, since entries are
// written while the inputs are still being read.
void Multiply(const float* a, const float* b, float* out)  // column-major out = a × b
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

// Turns rows first into columns first and back: the entry at index 3 goes to index 12. The output
// must be a different array from the input.
void Transpose(const float* m, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = m[r * 4 + c];
}

// Inverse by cofactors; a singular matrix gives the identity.
void Invert(const float* m, float* out)
{
    // Holds the transposed cofactors, not yet divided by the determinant. The result is written
    // only after all of them are known, so out may be the same array as m. The formula serves
    // either storage order, because the inverse of a transpose is the transpose of the inverse.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands the determinant along the first four entries, reusing the cofactors just computed.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular. Indices 0, 5, 10 and 15, the multiples of 5, are the
    // diagonal of the identity.
    for (int i = 0; i < 16; ++i)
        out[i] = det == 0.0 ? (i % 5 == 0 ? 1.0f : 0.0f) : static_cast<float>(inv[i] / det);
}

// Reads the fixed pipeline's matrices as they are at this moment, column-major. An unknown code
// returns false and leaves out untouched.
bool StateMatrix(unsigned matrix, float* out)
{
    float modelView[16];
    float projection[16];
    switch (matrix) {
    case SHADER_MODELVIEW_MATRIX: glGetFloatv(GL_MODELVIEW_MATRIX, out); return true;
    case SHADER_PROJECTION_MATRIX: glGetFloatv(GL_PROJECTION_MATRIX, out); return true;
    case SHADER_TEXTURE_MATRIX: glGetFloatv(GL_TEXTURE_MATRIX, out); return true;
    case SHADER_MODELVIEW_PROJECTION_MATRIX:
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // Projection stands on the left, so a vertex goes through the modelview matrix first.
        Multiply(projection, modelView, out);
        return true;
    default: return false;
    }
}

// Accepts null, so the matrix setters can use it as their only check of the handle.
bool IsMatrix4(const tShaderParameter* p)
{
    return p != nullptr && p->type.columns == 4;
}

}  // namespace

tShaderContext* CreateShaderContext()
{
    tShaderContext* context = new tShaderContext;
    g_Contexts.insert(context);
    return context;
}

// A context that is null, unknown or already destroyed is ignored.
void DestroyShaderContext(tShaderContext* context)
{
    if (g_Contexts.erase(context) == 0)
        return;
    // DestroyProgram removes the program from this set, which is what ends the loop; iterating
    // over the set here would break as it shrinks.
    while (!context->programs.empty())
        DestroyProgram(*context->programs.begin());
    delete context;
}

bool IsShaderContext(const tShaderContext* context)
{
    return context != nullptr && g_Contexts.count(context) != 0;
}

ShaderProfile LatestVertexProfile()
{
    // GLEW fills in this flag when it is initialised, so the answer is unknown before that.
    return GLEW_VERSION_2_0 ? SHADER_PROFILE_VERTEX : SHADER_PROFILE_UNKNOWN;
}

ShaderProfile LatestFragmentProfile()
{
    return GLEW_VERSION_2_0 ? SHADER_PROFILE_FRAGMENT : SHADER_PROFILE_UNKNOWN;
}

// Checks run from cheap to costly, and nothing is allocated until the program has linked, so the
// failure paths have nothing to free.
tShaderProgram* CreateProgramFromFile(tShaderContext* context, ShaderProfile profile, const char* file,
                                      std::string& error)
{
    if (!IsShaderContext(context)) {
        error = "invalid context";
        return nullptr;
    }
    if (profile != SHADER_PROFILE_VERTEX && profile != SHADER_PROFILE_FRAGMENT) {
        error = "unsupported profile";
        return nullptr;
    }
    std::string source;
    if (file == nullptr || !ReadSource(file, source)) {
        error = std::string("cannot read ") + (file ? file : "(null)");
        return nullptr;
    }
    const GLuint object =
        CompileAndLink(profile == SHADER_PROFILE_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source, error);
    if (object == 0)
        return nullptr;
    tShaderProgram* program = new tShaderProgram;
    program->context = context;
    program->profile = profile;
    program->program = object;
    CollectParameters(program, source);
    // A program has to be in both sets: the context's set decides what is destroyed with it, the
    // global one whether the handle is accepted.
    context->programs.insert(program);
    g_Programs.insert(program);
    return program;
}

bool IsShaderProgram(const tShaderProgram* program)
{
    return program != nullptr && g_Programs.count(program) != 0;
}

// Erasing from the global set comes first and doubles as the validity check, so a second call with
// the same pointer returns before reading it.
void DestroyProgram(tShaderProgram* program)
{
    if (g_Programs.erase(program) == 0)
        return;
    // Unbinding first keeps g_Current from pointing to freed memory, where a later program at the
    // same address would be taken for the current one.
    if (g_Current == program) {
        glUseProgram(0);
        g_Current = nullptr;
    }
    program->context->programs.erase(program);
    glDeleteProgram(program->program);
    delete program;
}

// An invalid handle leaves the present program bound. Uploads have to follow glUseProgram, since
// they go to the program in use.
void BindProgram(tShaderProgram* program)
{
    if (!IsShaderProgram(program))
        return;
    glUseProgram(program->program);
    g_Current = program;
    for (auto& entry : program->parameters)
        if (entry.second.dirty)
            Upload(entry.second);
}

// The profile makes no difference: a program is bound as a whole, so unbinding either one clears
// it.
void UnbindProfile(ShaderProfile)
{
    glUseProgram(0);
    g_Current = nullptr;
}

tShaderParameter* GetNamedParameter(tShaderProgram* program, const char* name)
{
    if (!IsShaderProgram(program) || name == nullptr)
        return nullptr;
    const auto found = program->parameters.find(name);
    return found == program->parameters.end() ? nullptr : &found->second;
}

// Matrices and samplers are refused; they have their own setters. For an array this reaches the
// first element only.
void SetParameter(tShaderParameter* parameter, int components, const float* values)
{
    if (parameter == nullptr || values == nullptr || parameter->type.columns != 0 || parameter->type.sampler)
        return;
    // Surplus components are ignored and absent ones keep their value: giving 3 to a vec4 leaves w
    // alone, giving 4 to a vec2 uses the first 2.
    const int n = components < parameter->type.components ? components : parameter->type.components;
    for (int i = 0; i < n; ++i)
        parameter->values[static_cast<size_t>(i)] = values[i];
    Changed(parameter);
}

void SetParameter(tShaderParameter* parameter, int components, const double* values)
{
    // The bound on components protects the four-element buffer below.
    if (values == nullptr || components < 1 || components > 4)
        return;
    float narrowed[4];
    for (int i = 0; i < components; ++i)
        narrowed[i] = static_cast<float>(values[i]);
    SetParameter(parameter, components, narrowed);
}

void SetMatrixParameterRows(tShaderParameter* parameter, const float* matrix, int index)
{
    if (!IsMatrix4(parameter) || matrix == nullptr || index < 0 || index >= parameter->arraySize)
        return;
    // Each element takes 16 floats, so index 2 starts at float 32. The transpose brings the
    // caller's rows into the column order that Upload expects.
    Transpose(matrix, &parameter->values[static_cast<size_t>(index) * 16]);
    Changed(parameter);
}

// Takes a snapshot: later changes to the OpenGL matrices do not reach the parameter until this is
// called again. In a matrix array the first element is written.
void SetStateMatrixParameter(tShaderParameter* parameter, unsigned matrix, unsigned transform)
{
    float m[16];
    if (!IsMatrix4(parameter) || !StateMatrix(matrix, m))
        return;
    float* out = &parameter->values[0];
    float inverse[16];
    switch (transform) {
    case SHADER_MATRIX_TRANSPOSE: Transpose(m, out); break;
    case SHADER_MATRIX_INVERSE: Invert(m, out); break;
    case SHADER_MATRIX_INVERSE_TRANSPOSE:
        Invert(m, inverse);
        Transpose(inverse, out);
        break;
    // Identity and any unknown transform code store the matrix unchanged.
    default: std::memcpy(out, m, sizeof m); break;
    }
    Changed(parameter);
}

void SetParameterPointer(tShaderParameter* parameter, int size, unsigned type, int stride, const void* pointer)
{
    if (parameter == nullptr || !parameter->attribute || parameter->location < 0)
        return;
    // Integer data is not normalised, so a byte of 255 arrives in the shader as 255.0. The call
    // uses the array buffer bound at this moment.
    glVertexAttribPointer(static_cast<GLuint>(parameter->location), size, type, GL_FALSE, stride, pointer);
}

void EnableClientState(tShaderParameter* parameter)
{
    if (parameter != nullptr && parameter->attribute && parameter->location >= 0)
        glEnableVertexAttribArray(static_cast<GLuint>(parameter->location));
}

void DisableClientState(tShaderParameter* parameter)
{
    if (parameter != nullptr && parameter->attribute && parameter->location >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(parameter->location));
}

// Only remembers the texture; it reaches its unit with EnableTextureParameter.
void SetTextureParameter(tShaderParameter* parameter, unsigned texture)
{
    if (parameter != nullptr && parameter->type.sampler)
        parameter->texture = texture;
}

void EnableTextureParameter(tShaderParameter* parameter)
{
    if (parameter == nullptr || !parameter->type.sampler)
        return;
    // The sampler uniform already holds this unit from creation, so binding the texture there is
    // enough. The unit stays active afterwards, and later texture calls act on it.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(parameter->textureUnit));
    glBindTexture(GL_TEXTURE_2D, parameter->texture);
}

void DisableTextureParameter(tShaderParameter* parameter)
{
    if (parameter == nullptr || !parameter->type.sampler)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(parameter->textureUnit));
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace PYX
