#pragma once
// The model class for ".x" files, which this system reads nothing from: such a
// model has no joints and makes no instances.

#include "IModel.h"

class CXModel : public IModel {
public:
    CXModel();
    ~CXModel() override;

    bool Create(const char* path) override;
};
