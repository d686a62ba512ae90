#pragma once
// The model class of binary model files (".mdl.bin").

#include "IModel.h"

class CBINModel : public IModel {
public:
    CBINModel();
    ~CBINModel() override;

    // Reads the file with the renderer of the renderer factory. False for a file that
    // cannot be read or is refused (the model stays empty and the error, naming the
    // file, goes to the log).
    bool Create(const char* path) override;
    // The same with a given renderer (null: joints and volumes only).
    bool Create(const char* path, IPainter* renderer);
};
