#pragma once
// A joystick stopped answering; its buttons read as released until it answers again.

#include "CInputException.h"

class CInputLostException : public CInputException {
public:
    CInputLostException(const char* message, const char* file, long line);
    ~CInputLostException() override;
};
