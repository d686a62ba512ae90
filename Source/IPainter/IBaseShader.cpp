/*
 * Owns the compiled program of a shader and the table of its parameters. Init stores the context
 * and profile, LoadProgram needs both, and parameters are added after loading, because loading
 * empties the table.
 */
#include "IBaseShader.h"

#include "CShaderException.h"

#include <cstdio>
#include <cstring>

IBaseShader::IBaseShader() : m_szFilename(), m_pProgram(nullptr), m_pContext(nullptr), m_nProfile(PYX::SHADER_PROFILE_UNKNOWN)
{
}

IBaseShader::~IBaseShader()
{
    // Virtual dispatch no longer reaches a derived class here, so a derived Kill must be called
    // before deletion.
    IBaseShader::Kill();
}

void IBaseShader::Init(ShaderContext context, ShaderProfile profile)
{
    m_pContext = context;
    m_nProfile = profile;
}

void IBaseShader::Kill()
{
    m_Parameters.clear();
    if (m_pProgram != nullptr) {
        PYX::DestroyProgram(m_pProgram);
        m_pProgram = nullptr;
    }
}

void IBaseShader::LoadProgram(const char* file)
{
    if (!PYX::IsShaderContext(m_pContext))
        throw CShaderException("Invalid CG context", "IBaseShader", 77);
    // Names over 255 characters are cut in this copy; the load below uses the full name.
    std::snprintf(m_szFilename, sizeof m_szFilename, "%s", file ? file : "");
    Kill();  // a program loaded before would otherwise be lost
    std::string error;
    m_pProgram = PYX::CreateProgramFromFile(m_pContext, m_nProfile, file, error);
    if (m_pProgram == nullptr) {
        char message[1024];
        std::snprintf(message, sizeof message, "Failed to compile shader program %s, with error: %s", m_szFilename,
                      error.c_str());
        // By now the old program and parameters are gone and the stored name is that of the failed
        // file.
        throw CShaderException(message, "IBaseShader", 88);
    }
}
