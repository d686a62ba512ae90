#include "CResourceException.h"

namespace PYX {

CResourceException::CResourceException(const char* message, const char* file, long line)
    : CException(message, file, line)
{
}

CResourceException::CResourceException(const CResourceException& other) = default;

// Out of line so the type information lives once, in the Engine.
CResourceException::~CResourceException() = default;

}  // namespace PYX
