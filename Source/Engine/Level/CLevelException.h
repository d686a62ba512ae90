#pragma once
// The error of every level operation: layouts, their files, tilesets, random
// configurations and the dungeon generator.

#include "core/CException.h"

namespace PYX {

class CLevelException : public CException {
public:
    CLevelException(const char* message, const char* file, long line);
    CLevelException(const CLevelException& other);
    CLevelException& operator=(const CLevelException& other);
    ~CLevelException() override;
};

}  // namespace PYX
