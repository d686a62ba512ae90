#pragma once
// A model file that breaks its format. The readers raise it while they check a file
// and catch it themselves: the model stays empty and the error, naming the file,
// goes to the log.

#include "core/CException.h"

class CModelFileException : public PYX::CException {
public:
    CModelFileException(const char* message, const char* file, long line);
    CModelFileException(const CModelFileException& other);
    ~CModelFileException() override;
};
