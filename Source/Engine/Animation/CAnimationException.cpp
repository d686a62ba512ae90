#include "CAnimationException.h"

#include <string>

CAnimationException::CAnimationException(const char* message, const char* file, long line)
    : CException(message, file, line)
{
}

CAnimationException::CAnimationException(const CAnimationException& other) = default;

// Out of line so the type information lives once, in the Engine.
CAnimationException::~CAnimationException() = default;

void ThrowAnimationError(const char* where, const char* path, const char* problem, const char* file, long line)
{
    const std::string message = std::string(where) + ": " + (path ? path : "") + ": " + problem;
    throw CAnimationException(message.c_str(), file, line);
}
