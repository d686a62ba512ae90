#pragma once
// Every resource error of the Engine: bad type ids, type clashes and failed loads.

#include "core/CException.h"

namespace PYX {

class CResourceException : public CException {
public:
    CResourceException(const char* message, const char* file, long line);
    CResourceException(const CResourceException& other);
    ~CResourceException() override;
};

}  // namespace PYX
