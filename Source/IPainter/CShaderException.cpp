/*
 * Builds the full text of a shader failure once, in a fixed buffer inside the exception, so what()
 * only returns a pointer and needs no allocation.
 */
#include "CShaderException.h"

#include <cstdio>
#include <cstring>

CShaderException::CShaderException(const char* message, const char* file, int line)
    : PYX::CException(message, file, line)
{
    // Null strings become empty because %s needs a valid pointer. Text beyond 511 characters is
    // cut, and the result stays terminated.
    std::snprintf(m_szText, sizeof m_szText, "CShaderException: File %s, Line %d:  %s", file ? file : "", line,
                  message ? message : "");
}

CShaderException::CShaderException(const CShaderException& other) : PYX::CException(other)
{
    std::memcpy(m_szText, other.m_szText, sizeof m_szText);
}

CShaderException& CShaderException::operator=(const CShaderException& other)
{
    PYX::CException::operator=(other);
    std::memcpy(m_szText, other.m_szText, sizeof m_szText);
    return *this;
}

CShaderException::~CShaderException() = default;

const char* CShaderException::what() const noexcept
{
    return m_szText;
}

void CShaderException::Process() {}
