/*
 * Passes its arguments to CInputException; only the type tells it apart.
 */
#include "CInputInitException.h"

CInputInitException::CInputInitException(const char* message, const char* file, long line)
    : CInputException(message, file, line)
{
}

CInputInitException::~CInputInitException() = default;
