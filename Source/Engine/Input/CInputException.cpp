/*
 * Hands message, file and line to PYX::CException and adds no state.
 */
#include "CInputException.h"

CInputException::CInputException(const char* message, const char* file, long line)
    : PYX::CException(message, file, line)
{
}

CInputException::~CInputException() = default;
