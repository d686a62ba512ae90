/*
 * Implements the storage shared by the image classes: a pixel buffer and a file name, both owned
 * by the image and allocated through CMemManager. GetImage picks the class by extension; that
 * class's Create and Save then use ReadImageFile, ReplaceData and WriteImageFile from here. Pixel
 * changes go through ReplaceData, which keeps m_nSize in step with the buffer.
 */
#include "IImage.h"

#include "CBMPImage.h"
#include "CDDSImage.h"
#include "CTGAImage.h"
#include "AtomicFile.h"
#include "FileSystem.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <cstring>
#include <string>

unsigned ImageBytesPerPixel(ImageFormat format)
{
    static const unsigned kBytes[] = {4, 3, 2, 2, 2, 1};
    // Formats 6 and above give 0, which SetData takes as nothing to copy.
    return format < 6 ? kBytes[format] : 0;
}

const char* ImageExtension(const char* file)
{
    if (file == nullptr)
        return nullptr;
    const char* name = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    // Searching only after the last separator keeps a folder's dot out: "maps.old/grass" gives
    // null, "maps.old/grass.TGA" gives "TGA".
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : nullptr;
}

IImage::IImage()
    : m_pData(nullptr), m_nWidth(0), m_nHeight(0), m_nSize(0), m_nFormat(IMAGE_FORMAT_NONE), m_pFilename(nullptr)
{
}

// Delegates first so that both pointers are null before the assignment frees the old contents.
IImage::IImage(const IImage& other) : IImage()
{
    *this = other;
}

IImage& IImage::operator=(const IImage& other)
{
    if (this == &other)
        return *this;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nFormat = other.m_nFormat;
    ReplaceData(other.m_pData, other.m_pData ? other.m_nSize : 0);
    SetFilename(other.m_pFilename);
    return *this;
}

IImage::~IImage()
{
    FreeFilename();
    FreeData();
}

bool IImage::Destroy()
{
    // Width, height and format keep their values; only the two buffers are released.
    FreeFilename();
    FreeData();
    return true;
}

IImage* IImage::GetImage(const char* file)
{
    const char* extension = ImageExtension(file);
    if (extension == nullptr)
        return nullptr;
    CMemManager* memory = CMemManager::GetInstance();
    if (PYX::StrICmp(extension, "tga") == 0) {
        CTGAImage* image;
        // The pointer's type selects the class that is built. The caller owns the result.
        return memory->AllocateObjectDirect(image, 1);
    }
    if (PYX::StrICmp(extension, "bmp") == 0) {
        CBMPImage* image;
        return memory->AllocateObjectDirect(image, 1);
    }
    if (PYX::StrICmp(extension, "dds") == 0) {
        CDDSImage* image;
        return memory->AllocateObjectDirect(image, 1);
    }
    return nullptr;
}

void IImage::SetData(const unsigned char* source)
{
    // For 64 × 32 pixels in format 1 this is 64 × 32 × 3 = 6144 bytes, all of which the source
    // must supply. Set width, height and format first.
    const unsigned size = m_nWidth * m_nHeight * ImageBytesPerPixel(m_nFormat);
    if (source == nullptr || size == 0)
        return;
    ReplaceData(source, size);
}

unsigned char IImage::GetDataValue(unsigned index) const
{
    return m_pData != nullptr && index < m_nSize ? m_pData[index] : 0;
}

void IImage::SetDataValue(unsigned index, unsigned char value)
{
    if (m_pData != nullptr && index < m_nSize)
        m_pData[index] = value;
}

void IImage::SetFilename(const char* file)
{
    // Passing the stored pointer back changes nothing.
    if (file == m_pFilename)
        return;
    char* copy = nullptr;
    if (file != nullptr) {
        const size_t length = std::strlen(file);
        CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
        std::memcpy(copy, file, length + 1);
    }
    // The old name is freed only after the copy, so the argument may point into it.
    FreeFilename();
    m_pFilename = copy;
}

bool IImage::ReadImageFile(const char* file, std::vector<uint8_t>& bytes)
{
    if (file == nullptr)
        return false;
    // The name is stored even if the read then fails.
    SetFilename(file);
    return PYX::ReadWholeFile(file, bytes);
}

bool IImage::WriteImageFile(const char* file, const std::vector<unsigned char>& bytes)
{
    if (file != nullptr)
        SetFilename(file);
    if (m_pFilename == nullptr)
        return false;
    return PYX::WriteFileAtomically(PYX::ResolvePath(m_pFilename), std::string(bytes.begin(), bytes.end()));
}

void IImage::ReplaceData(const unsigned char* source, unsigned size)
{
    // The old pixels go first, so the source must not point into them. An empty source leaves the
    // image without pixels and with size 0.
    FreeData();
    if (size == 0 || source == nullptr)
        return;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pData, static_cast<int>(size));
    std::memcpy(m_pData, source, size);
    m_nSize = size;
}

void IImage::FreeData()
{
    CMemManager::GetInstance()->DeleteObject(m_pData);
    m_nSize = 0;
}

void IImage::FreeFilename()
{
    CMemManager::GetInstance()->DeleteObject(m_pFilename);
}
