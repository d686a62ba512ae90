#pragma once
// Uncompressed true-colour (type 2) and grey (type 3) TGA files without image id,
// colour map or origin; 8, 16, 24 and 32 bits per pixel. Written in the same forms.

#include "IImage.h"

class CTGAImage : public IImage {
public:
    CTGAImage();
    ~CTGAImage() override;

    bool Create(const char* file) override;
    bool Save(const char* file) override;
};
