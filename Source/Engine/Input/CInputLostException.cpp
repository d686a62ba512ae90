/*
 * Passes its arguments to CInputException, so handlers for that catch it.
 */
#include "CInputLostException.h"

CInputLostException::CInputLostException(const char* message, const char* file, long line)
    : CInputException(message, file, line)
{
}

CInputLostException::~CInputLostException() = default;
