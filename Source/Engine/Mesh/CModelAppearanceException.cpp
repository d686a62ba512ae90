/*
 * Hands message, source name and line to CException and adds no state, so appearance errors can be
 * caught by type.
 */
#include "CModelAppearanceException.h"

namespace PYX {

CModelAppearanceException::CModelAppearanceException(const char* message, const char* file, long line)
    : CException(message, file, line)
{
}

CModelAppearanceException::CModelAppearanceException(const CModelAppearanceException& other) = default;

CModelAppearanceException::~CModelAppearanceException() = default;

}  // namespace PYX
