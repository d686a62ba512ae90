/*
 * Keeps the CPU copy of a texture's pixels with its size, format and mip mode. One Create makes a
 * blank texture and the other copies pixels out of a decoded image file, while the accessors check
 * bounds against the byte size. SetData takes its length from m_nSize, so that field must be set
 * before each call.
 */
#include "ITexture.h"

#include "IImage.h"
#include "core/MemManager.h"

#include <cstdint>
#include <cstring>

namespace {

// Within the memory manager's counts and far beyond any texture of the game.
const uint64_t kMaxTextureBytes = 256u * 1024u * 1024u;

bool IsPowerOfTwoOrZero(unsigned n)
{
    // Clears the lowest set bit: 64 & 63 is 0 and passes, 96 & 95 is 64 and fails. Zero passes
    // too.
    return (n & (n - 1)) == 0;
}

}  // namespace

ITexture::ITexture()
    : m_nWidth(0), m_nHeight(0), m_nSize(0), m_nFormat(IMAGE_FORMAT_NONE), m_nMipMode(0), m_pData(nullptr),
      m_bCacheDirty(false)
{
}

// Delegating first makes the pixel pointer null before the assignment frees it.
ITexture::ITexture(const ITexture& other) : ITexture()
{
    *this = other;
}

ITexture& ITexture::operator=(const ITexture& other)
{
    if (this == &other)
        return *this;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nFormat = other.m_nFormat;
    m_nMipMode = other.m_nMipMode;
    m_bCacheDirty = other.m_bCacheDirty;
    FreeData();
    m_nSize = other.m_nSize;
    SetData(other.m_pData);
    return *this;
}

ITexture::~ITexture()
{
    FreeData();
}

bool ITexture::Create(unsigned width, unsigned height, unsigned mip, unsigned format)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    m_nMipMode = mip;
    m_nFormat = format;
    if (format >= IMAGE_FORMAT_DXT1 && format <= IMAGE_FORMAT_DXT5)
        return false;  // compressed textures come only from files
    // Computed in 64 bits because 65536 by 65536 at 4 bytes per pixel is 17179869184, which would
    // wrap to 0 in 32 bits.
    const uint64_t size = uint64_t(ImageBytesPerPixel(format)) * width * height;
    if (size > kMaxTextureBytes)
        return false;
    FreeData();
    m_nSize = static_cast<unsigned>(size);
    // A texture of size 0 still gets one byte, so its pointer is not null, while m_nSize stays 0
    // and the accessors refuse every index.
    CMemManager::GetInstance()->AllocateObjectDirect(m_pData, m_nSize > 1 ? static_cast<int>(m_nSize) : 1);
    std::memset(m_pData, 0, m_nSize > 1 ? m_nSize : 1);
    return true;
}

bool ITexture::Create(const char* file, unsigned mip, unsigned)
{
    IImage* image = IImage::GetImage(file);
    if (image == nullptr)
        return false;
    const bool loaded = image->Create(file);
    if (loaded) {
        m_nWidth = image->GetWidth();
        m_nHeight = image->GetHeight();
        m_nFormat = image->GetFormat();
        m_nMipMode = mip;
        FreeData();
        m_nSize = image->GetSize();
        SetData(image->GetData());
    }
    // Reached whether or not loading worked. The texture holds its own copy of the pixels by now.
    CMemManager::GetInstance()->DeleteObject(image);
    return loaded;
}

bool ITexture::Destroy()
{
    FreeData();
    return true;
}

unsigned char ITexture::GetDataValue(unsigned index) const
{
    return m_pData != nullptr && index < m_nSize ? m_pData[index] : 0;
}

void ITexture::SetDataValue(unsigned index, unsigned char value)
{
    if (m_pData == nullptr || index >= m_nSize)
        return;
    m_pData[index] = value;
    m_bCacheDirty = true;
}

// The source must hold at least m_nSize bytes and must not be this texture's own array, which is
// freed before the copy.
void ITexture::SetData(const unsigned char* source)
{
    CMemManager::GetInstance()->DeleteObject(m_pData);
    if (m_nSize == 0 || source == nullptr)
        return;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pData, static_cast<int>(m_nSize));
    std::memcpy(m_pData, source, m_nSize);
}

void ITexture::FreeData()
{
    CMemManager::GetInstance()->DeleteObject(m_pData);
}
