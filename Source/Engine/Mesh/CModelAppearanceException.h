#pragma once
// An appearance file that breaks its format's limits; the message names the file.

#include "core/CException.h"

namespace PYX {

class CModelAppearanceException : public CException {
public:
    CModelAppearanceException(const char* message, const char* file, long line);
    CModelAppearanceException(const CModelAppearanceException& other);
    ~CModelAppearanceException() override;
};

}  // namespace PYX
