#pragma once
// Input that cannot be read: the input service failed to start, or the keyboard or
// mouse was lost and could not be acquired again.

#include "core/CException.h"

class CInputException : public PYX::CException {
public:
    CInputException(const char* message, const char* file, long line);
    ~CInputException() override;
};
