#pragma once
// A texture: the CPU copy of its pixels and its layout; the back end adds the device
// texture. Made empty by IPainter::CreateTexture; the caller owns it, calls Destroy and
// then deletes it through the memory manager.

#include "PainterTypes.h"

class ITexture {
public:
    // Mip mode: generate all levels, none; any other value leaves the device default.
    static constexpr unsigned kMipGenerate = 0xFFFFFFFFu;
    static constexpr unsigned kMipNone = 0;

    ITexture();
    virtual ~ITexture();

    // A new texture of the same kind holding a copy of this one.
    virtual ITexture* Clone() = 0;
    // An empty, zero-filled texture; sizes 0 or powers of two, uncompressed formats.
    virtual bool Create(unsigned width, unsigned height, unsigned mip, unsigned format);
    // Loads a TGA, BMP or DDS file; the third argument is not used.
    virtual bool Create(const char* file, unsigned mip, unsigned unused);
    virtual bool Destroy();
    // Sends the CPU copy to the device.
    virtual void Update() = 0;

    unsigned GetWidth() const { return m_nWidth; }
    unsigned GetHeight() const { return m_nHeight; }
    unsigned GetSize() const { return m_nSize; }
    ImageFormat GetFormat() const { return m_nFormat; }
    unsigned GetMipMode() const { return m_nMipMode; }
    unsigned char* GetData() const { return m_pData; }
    unsigned char GetDataValue(unsigned index) const;
    void SetDataValue(unsigned index, unsigned char value);
    bool GetCacheDirty() const { return m_bCacheDirty; }
    void SetCacheDirty(bool dirty) { m_bCacheDirty = dirty; }
    void ClearCacheDirty() { m_bCacheDirty = false; }
    // Replaces the CPU copy with size bytes from source; callers follow it with Update.
    void SetData(const unsigned char* source);

protected:
    // Copies fields and pixels; the back end's Clone builds on it.
    ITexture(const ITexture& other);
    ITexture& operator=(const ITexture& other);

    void FreeData();

    unsigned m_nWidth;
    unsigned m_nHeight;
    unsigned m_nSize;
    ImageFormat m_nFormat;
    unsigned m_nMipMode;
    unsigned char* m_pData;
    bool m_bCacheDirty;
};
