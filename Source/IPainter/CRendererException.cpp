/*
 * Forwards the message, file and line to PYX::CException and adds no state, so the copy members
 * can be defaulted.
 */
#include "CRendererException.h"

CRendererException::CRendererException(const char* message, const char* file, int line)
    : PYX::CException(message, file, line)
{
}

CRendererException::CRendererException(const CRendererException& other) = default;
CRendererException& CRendererException::operator=(const CRendererException& other) = default;
CRendererException::~CRendererException() = default;
