#pragma once
// DDS files in DXT1, DXT3, DXT5, 32-bit BGRA, 24-bit BGR, A1R5G5B5 and R5G6B5. Only
// the top-level image is read; mip levels, faces and slices that follow are ignored.

#include "IImage.h"

class CDDSImage : public IImage {
public:
    CDDSImage();
    ~CDDSImage() override;

    bool Create(const char* file) override;
    bool Save(const char* file) override;

    unsigned GetBlockSize() const { return m_nBlockSize; }
    unsigned GetBlockBytes() const { return m_nBlockBytes; }

private:
    unsigned m_nBlockSize;   // block edge in pixels: 4 for DXT, 1 otherwise
    unsigned m_nBlockBytes;  // bytes per block (DXT) or per pixel
};
