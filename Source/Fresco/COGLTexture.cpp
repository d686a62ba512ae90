/*
 * Turns an image held in memory by ITexture into an OpenGL 2D texture. Both Create overloads let
 * the base class prepare the pixels and then call Upload, which makes the texture object, fills it
 * and chooses its filters. Later changes to the pixels go through Update, which rewrites the same
 * object. m_nTexture holds kNoTexture while there is no object, and a set shared by all textures
 * records which names have mip levels.
 */
#include "COGLTexture.h"

#include "core/MemManager.h"

#include <GL/glew.h>

#include <set>

namespace {

// Lets code that has only an OpenGL name ask about its mip levels. Destroy must take the name out,
// since OpenGL may give it to a later texture that has none.
std::set<unsigned> g_MipmappedNames;

struct tUpload {
    GLenum format, type;
    bool compressed;
};

// Maps an image format to the pixel layout OpenGL reads. For the DXT formats the type is unused
// and stays 0, because compressed uploads take a byte size instead. An unlisted format returns
// false and leaves out unset.
bool UploadFormat(ImageFormat format, tUpload& out)
{
    switch (format) {
    case IMAGE_FORMAT_BGRA: out = {GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case IMAGE_FORMAT_BGR: out = {GL_BGR, GL_UNSIGNED_BYTE, false}; return true;
    case IMAGE_FORMAT_TGA16:
    case IMAGE_FORMAT_A1R5G5B5: out = {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case IMAGE_FORMAT_R5G6B5: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    case IMAGE_FORMAT_LUMINANCE: out = {GL_LUMINANCE, GL_UNSIGNED_BYTE, false}; return true;
    case IMAGE_FORMAT_DXT1: out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, true}; return true;
    case IMAGE_FORMAT_DXT3: out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, true}; return true;
    case IMAGE_FORMAT_DXT5: out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, true}; return true;
    default: return false;
    }
}

}  // namespace

COGLTexture::COGLTexture() : m_nTexture(kNoTexture), m_bMipLevels(false) {}

COGLTexture::~COGLTexture() = default;

bool COGLTexture::NameHasMipLevels(unsigned name)
{
    return g_MipmappedNames.count(name) != 0;
}

ITexture* COGLTexture::Clone()
{
    COGLTexture* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    copy->ITexture::operator=(*this);
    // A texture of its own is built from the copied pixels; the copy never shares the name, so
    // destroying one leaves the other usable.
    if (m_nTexture != kNoTexture)
        copy->Upload();
    return copy;
}

// Acts on the texture now bound. A mode that is neither kMipGenerate nor kMipNone leaves the
// setting as it is.
void COGLTexture::SetMipGeneration() const
{
    if (m_nMipMode == kMipGenerate)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    else if (m_nMipMode == kMipNone)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
}

void COGLTexture::UploadBlankLevels(unsigned format, unsigned type)
{
    GLsizei w = static_cast<GLsizei>(m_nWidth), h = static_cast<GLsizei>(m_nHeight);
    // Halves each side, stopping at 1, until both are 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1 x
    // 1. Each level reads from the start of the same pixels, which works because they are all zero
    // and a smaller level needs fewer of them.
    for (GLint level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, format, type, m_pData);
        if (w == 1 && h == 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // Switched on only after the last level; earlier, the upload of level 0 would already start
    // the generation that this method avoids.
    SetMipGeneration();
}

bool COGLTexture::Upload(bool blank)
{
    // Formats without a mapping, and DXT without the driver extension, fail before any texture
    // object exists.
    tUpload upload;
    if (!UploadFormat(m_nFormat, upload) || (upload.compressed && !GLEW_EXT_texture_compression_s3tc))
        return false;
    glActiveTexture(GL_TEXTURE0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // A blank image's levels are all blank: each is given as such, which spares the
    // driver generating them (a full pipeline flush under software rasterisers).
    const bool blankLevels =
        blank && !upload.compressed && m_nMipMode == kMipGenerate && m_nWidth > 0 && m_nHeight > 0;
    // Generation is triggered by the upload of level 0, so it has to be set before the pixels are
    // given.
    if (!blankLevels)
        SetMipGeneration();
    // Rows of the CPU copy are packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Errors left by earlier calls are emptied out, so that the check after the upload reports on
    // the upload alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLsizei w = static_cast<GLsizei>(m_nWidth), h = static_cast<GLsizei>(m_nHeight);
    if (upload.compressed)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, upload.format, w, h, 0, static_cast<GLsizei>(m_nSize), m_pData);
    else if (blankLevels)
        UploadBlankLevels(upload.format, upload.type);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, upload.format, upload.type, m_pData);
    // A refused image gives its name back, and m_nTexture is not changed.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return false;
    }
    // Asks the driver whether level 1 really exists instead of relying on the requested mode. A 1
    // x 1 image has no level 1 but is already a complete chain. A mipmapping filter on an
    // incomplete chain would make the texture draw as if texturing were off.
    GLint levelOneWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    m_bMipLevels = levelOneWidth > 0 || (m_nWidth <= 1 && m_nHeight <= 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bMipLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_nTexture = name;
    if (m_bMipLevels)
        g_MipmappedNames.insert(name);
    return true;
}

bool COGLTexture::Create(unsigned width, unsigned height, unsigned mip, unsigned format)
{
    if (!ITexture::Create(width, height, mip, format))
        return false;
    // Passes blank, unlike the file version, whose pixels come from an image.
    return Upload(true);
}

bool COGLTexture::Create(const char* file, unsigned mip, unsigned unused)
{
    if (!ITexture::Create(file, mip, unused) || !Upload())
        return false;
    // Lets the driver settle the new texture before its first real use.
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    return true;
}

void COGLTexture::Update()
{
    tUpload upload;
    if (m_nTexture == kNoTexture || m_pData == nullptr || !UploadFormat(m_nFormat, upload))
        return;
    glBindTexture(GL_TEXTURE_2D, m_nTexture);
    // With generation on, rewriting level 0 also rebuilds the smaller levels.
    SetMipGeneration();
    // The default alignment of 4 would misread packed rows: a BGR row 3 pixels wide has 9 bytes,
    // but OpenGL would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLsizei w = static_cast<GLsizei>(m_nWidth), h = static_cast<GLsizei>(m_nHeight);
    if (upload.compressed)
        glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, upload.format, static_cast<GLsizei>(m_nSize), m_pData);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, upload.format, upload.type, m_pData);
    ClearCacheDirty();
}

bool COGLTexture::Destroy()
{
    if (!ITexture::Destroy())
        return false;
    if (m_nTexture != kNoTexture) {
        GLuint name = m_nTexture;
        glDeleteTextures(1, &name);
        g_MipmappedNames.erase(m_nTexture);
        m_nTexture = kNoTexture;
    }
    return true;
}
