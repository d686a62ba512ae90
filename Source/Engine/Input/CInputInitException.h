#pragma once
// Setting up an input device failed.

#include "CInputException.h"

class CInputInitException : public CInputException {
public:
    CInputInitException(const char* message, const char* file, long line);
    ~CInputInitException() override;
};
