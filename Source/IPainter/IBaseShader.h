#pragma once
// A shader program of the renderer: made by IPainter::CreateShader, initialised with
// the renderer's shader context and vertex profile, loaded from a file, given the names
// of the parameters it will set, then bound, fed and unbound around each draw. Every
// failure throws CShaderException. Killed (Kill) before it is deleted.

#include "PainterTypes.h"

#include <map>
#include <string>

class IBaseShader {
public:
    IBaseShader();
    virtual ~IBaseShader();
    // A copy would share the program and destroy it twice.
    IBaseShader(const IBaseShader&) = delete;
    IBaseShader& operator=(const IBaseShader&) = delete;

    virtual void Init(ShaderContext context, ShaderProfile profile);
    // Empties the parameter table and destroys the program.
    virtual void Kill();
    virtual void LoadProgram(const char* file);
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    virtual void AddParameter(const char* name) = 0;

    virtual void SetParameter1f(const char* name, float x) = 0;
    virtual void SetParameter1fv(const char* name, const float* v) = 0;
    virtual void SetParameter1d(const char* name, double x) = 0;
    virtual void SetParameter1dv(const char* name, const double* v) = 0;
    virtual void SetParameter2f(const char* name, float x, float y) = 0;
    virtual void SetParameter2fv(const char* name, const float* v) = 0;
    virtual void SetParameter2d(const char* name, double x, double y) = 0;
    virtual void SetParameter2dv(const char* name, const double* v) = 0;
    virtual void SetParameter3f(const char* name, float x, float y, float z) = 0;
    virtual void SetParameter3fv(const char* name, const float* v) = 0;
    virtual void SetParameter3d(const char* name, double x, double y, double z) = 0;
    virtual void SetParameter3dv(const char* name, const double* v) = 0;
    virtual void SetParameter4f(const char* name, float x, float y, float z, float w) = 0;
    virtual void SetParameter4fv(const char* name, const float* v) = 0;
    virtual void SetParameter4d(const char* name, double x, double y, double z, float w) = 0;
    virtual void SetParameter4dv(const char* name, const double* v) = 0;
    // Element index of a matrix-array parameter, rows first.
    virtual void SetMatrixParameterfr(const char* name, const float* matrix, int index) = 0;
    virtual void SetMatrixParameterfr(const char* name, const float* matrix) = 0;
    virtual void SetParameterPointer(const char* name, int size, unsigned type, int stride, const void* pointer) = 0;
    virtual void EnableClientState(const char* name) = 0;
    virtual void DisableClientState(const char* name) = 0;
    virtual void SetTextureParameter(const char* name, unsigned texture) = 0;
    virtual void EnableTextureParameter(const char* name) = 0;
    virtual void DisableTextureParameter(const char* name) = 0;
    // matrix and transform: PYX::ShaderStateMatrix and PYX::ShaderMatrixTransform codes.
    virtual void SetStateMatrixParameter(const char* name, unsigned matrix, unsigned transform) = 0;

    const char* GetFilename() const { return m_szFilename; }
    ShaderProgram GetProgram() const { return m_pProgram; }
    ShaderContext GetContext() const { return m_pContext; }
    ShaderProfile GetProfile() const { return m_nProfile; }
    size_t GetNumParameters() const { return m_Parameters.size(); }

protected:
    // Keyed by a copy of the name's text: callers may pass any string, not only literals
    // that outlive the shader.
    std::map<std::string, ShaderParameter> m_Parameters;
    char m_szFilename[256];
    ShaderProgram m_pProgram;
    ShaderContext m_pContext;
    ShaderProfile m_nProfile;
};
