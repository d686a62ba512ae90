#pragma once
// A malformed animation set or model configuration file. The message names the
// reader, the file and what was wrong with it.

#include "core/CException.h"

class CAnimationException : public PYX::CException {
public:
    CAnimationException(const char* message, const char* file, long line);
    CAnimationException(const CAnimationException& other);
    ~CAnimationException() override;
};

// Throws a CAnimationException "<where>: <path>: <problem>" from the source file
// and line given.
[[noreturn]] void ThrowAnimationError(const char* where, const char* path, const char* problem, const char* file,
                                      long line);
