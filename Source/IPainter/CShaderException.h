#pragma once
// Every failure of a shader: its what() reads
// "CShaderException: File <file>, Line <line>:  <message>".

#include "core/CException.h"

class CShaderException : public PYX::CException {
public:
    CShaderException(const char* message, const char* file, int line);
    CShaderException(const CShaderException& other);
    CShaderException& operator=(const CShaderException& other);
    ~CShaderException() override;

    const char* what() const noexcept override;
    void Process() override;

private:
    char m_szText[512];
};
