#pragma once
// A texture with an OpenGL 2D texture object; DXT images become compressed textures.
// Each texture gets filters that fit its own mip levels when it is made, so one made
// without mip maps still draws textured.

#include "ITexture.h"

class COGLTexture : public ITexture {
public:
    static constexpr unsigned kNoTexture = 0xFFFFFFFFu;

    COGLTexture();
    ~COGLTexture() override;
    COGLTexture(const COGLTexture&) = delete;
    COGLTexture& operator=(const COGLTexture&) = delete;

    ITexture* Clone() override;
    bool Create(unsigned width, unsigned height, unsigned mip, unsigned format) override;
    bool Create(const char* file, unsigned mip, unsigned unused) override;
    bool Destroy() override;
    void Update() override;

    unsigned GetTextureName() const { return m_nTexture; }
    bool HasMipLevels() const { return m_bMipLevels; }
    // Whether the texture of that OpenGL name has mip levels (false for names not made here).
    static bool NameHasMipLevels(unsigned name);

private:
    // Makes, binds and fills the device texture on unit 0; false when the device refuses
    // the pixels. blank: the CPU copy is known to be all zero.
    bool Upload(bool blank = false);
    // Every level of a blank image down to 1 x 1, then the mip generation for later updates.
    void UploadBlankLevels(unsigned format, unsigned type);
    void SetMipGeneration() const;

    unsigned m_nTexture;
    bool m_bMipLevels;
};
