#pragma once
// The model class of XML model files; unlike the binary form it can name particle
// emitters at joints.

#include "IModel.h"

class CXMLModel : public IModel {
public:
    CXMLModel();
    ~CXMLModel() override;

    // Reads the document with the renderer of the renderer factory. False for a
    // missing file and for a refused document (the model stays empty and the error,
    // naming the file, goes to the log).
    bool Create(const char* path) override;
    bool Create(const char* path, IPainter* renderer);
};
