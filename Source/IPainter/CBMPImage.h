#pragma once
// Uncompressed 24-bit BMP files, bottom-up rows. Rows in the file are padded to 4
// bytes as the format defines; in memory they are packed.

#include "IImage.h"

class CBMPImage : public IImage {
public:
    CBMPImage();
    ~CBMPImage() override;

    bool Create(const char* file) override;
    bool Save(const char* file) override;
};
