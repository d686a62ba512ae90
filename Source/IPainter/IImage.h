#pragma once
// An image file read into memory: pixels as the file holds them (rows bottom-up for
// TGA and BMP, blue-green-red(-alpha) bytes), its size and layout. ITexture's file
// form is the one user: it gets an image by file name, loads it, copies the pixels
// and frees it.

#include "PainterTypes.h"

#include <cstdint>
#include <vector>

class IImage {
public:
    IImage();
    IImage(const IImage& other);
    IImage& operator=(const IImage& other);
    virtual ~IImage();

    // Reads the file; false for a missing, unreadable or refused file.
    virtual bool Create(const char* file) = 0;
    // Writes the image; null writes to the stored file name.
    virtual bool Save(const char* file) = 0;
    virtual bool Destroy();

    // A new image of the class that the file name's extension selects ("tga", "bmp",
    // "dds", any case), made through the memory manager; null for any other name.
    static IImage* GetImage(const char* file);

    unsigned char* GetData() const { return m_pData; }
    // Copies width × height × bytes-per-pixel bytes (formats 0, 1, 2, 5; nothing otherwise).
    void SetData(const unsigned char* source);
    unsigned char GetDataValue(unsigned index) const;
    void SetDataValue(unsigned index, unsigned char value);
    unsigned GetWidth() const { return m_nWidth; }
    void SetWidth(unsigned width) { m_nWidth = width; }
    unsigned GetHeight() const { return m_nHeight; }
    void SetHeight(unsigned height) { m_nHeight = height; }
    unsigned GetSize() const { return m_nSize; }
    void SetSize(unsigned size) { m_nSize = size; }
    ImageFormat GetFormat() const { return m_nFormat; }
    void SetFormat(ImageFormat format) { m_nFormat = format; }
    const char* GetFilename() const { return m_pFilename; }
    void SetFilename(const char* file);

protected:
    // Larger images are refused: no texture of the game comes near it, and sizes stay
    // within the memory manager's counts.
    static const uint64_t kMaxImageBytes = 256u * 1024u * 1024u;

    // Stores the file name and reads the whole file.
    bool ReadImageFile(const char* file, std::vector<uint8_t>& bytes);
    // The writers' file-name rule: a given name is stored and used; null uses the stored
    // one, or fails when there is none.
    bool WriteImageFile(const char* file, const std::vector<unsigned char>& bytes);
    // Replaces the pixels with a copy of size bytes.
    void ReplaceData(const unsigned char* source, unsigned size);
    void FreeData();
    void FreeFilename();

    unsigned char* m_pData;
    unsigned m_nWidth;
    unsigned m_nHeight;
    unsigned m_nSize;
    ImageFormat m_nFormat;
    char* m_pFilename;
};

// The text after the last "." of the file name itself (not of a folder), or null.
const char* ImageExtension(const char* file);
