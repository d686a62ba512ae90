#pragma once
// The back end's shader: a GLSL program of the shader layer, bound around a draw and
// fed named parameters. Every failure throws CShaderException with the file COGLShader.

#include "IBaseShader.h"

class COGLShader : public IBaseShader {
public:
    COGLShader();
    ~COGLShader() override;

    void LoadProgram(const char* file) override;
    void Bind() override;
    void Unbind() override;
    void AddParameter(const char* name) override;

    void SetParameter1f(const char* name, float x) override;
    void SetParameter1fv(const char* name, const float* v) override;
    void SetParameter1d(const char* name, double x) override;
    void SetParameter1dv(const char* name, const double* v) override;
    void SetParameter2f(const char* name, float x, float y) override;
    void SetParameter2fv(const char* name, const float* v) override;
    void SetParameter2d(const char* name, double x, double y) override;
    void SetParameter2dv(const char* name, const double* v) override;
    void SetParameter3f(const char* name, float x, float y, float z) override;
    void SetParameter3fv(const char* name, const float* v) override;
    void SetParameter3d(const char* name, double x, double y, double z) override;
    void SetParameter3dv(const char* name, const double* v) override;
    void SetParameter4f(const char* name, float x, float y, float z, float w) override;
    void SetParameter4fv(const char* name, const float* v) override;
    void SetParameter4d(const char* name, double x, double y, double z, float w) override;
    void SetParameter4dv(const char* name, const double* v) override;
    void SetMatrixParameterfr(const char* name, const float* matrix, int index) override;
    void SetMatrixParameterfr(const char* name, const float* matrix) override;
    void SetParameterPointer(const char* name, int size, unsigned type, int stride, const void* pointer) override;
    void EnableClientState(const char* name) override;
    void DisableClientState(const char* name) override;
    void SetTextureParameter(const char* name, unsigned texture) override;
    void EnableTextureParameter(const char* name) override;
    void DisableTextureParameter(const char* name) override;
    void SetStateMatrixParameter(const char* name, unsigned matrix, unsigned transform) override;

private:
    // The parameter of a setter: throws the setter's "No shader program loaded!" at
    // noProgramLine or its "does not exist" message at missingLine.
    ShaderParameter Find(const char* operation, const char* name, int noProgramLine, int missingLine) const;
};
