/*
 * Hands message, file and line to CException and adds nothing but a type that handlers can catch
 * on its own.
 */
#include "CLevelException.h"

namespace PYX {

CLevelException::CLevelException(const char* message, const char* file, long line)
    : CException(message, file, line)
{
}

CLevelException::CLevelException(const CLevelException& other) = default;
CLevelException& CLevelException::operator=(const CLevelException& other) = default;
CLevelException::~CLevelException() = default;

}  // namespace PYX
