#pragma once
// Thrown by a back end when the renderer cannot be made (no pixel format, a driver
// below OpenGL 1.5).

#include "core/CException.h"

class CRendererException : public PYX::CException {
public:
    CRendererException(const char* message, const char* file, int line);
    CRendererException(const CRendererException& other);
    CRendererException& operator=(const CRendererException& other);
    ~CRendererException() override;
};
