/*
 * Passes message, file and line unchanged to the base exception and adds nothing.
 */
#include "CModelFileException.h"

CModelFileException::CModelFileException(const char* message, const char* file, long line)
    : PYX::CException(message, file, line)
{
}

CModelFileException::CModelFileException(const CModelFileException& other) = default;

CModelFileException::~CModelFileException() = default;
