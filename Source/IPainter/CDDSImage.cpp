/*
 * Loads the top-level image of a DDS file and keeps its pixels in the file's own layout, with no
 * decompression or row reordering. Create reads the fixed 128-byte start of the file, has
 * ChooseLayout match the pixel format to a supported layout, and works out the byte count from
 * that layout. Size, format and block fields change after all checks have passed. Saving is not
 * supported.
 */
#include "CDDSImage.h"

#include "CBinaryReader.h"

// Both block values stay 0 until a Create succeeds.
CDDSImage::CDDSImage() : m_nBlockSize(0), m_nBlockBytes(0) {}
CDDSImage::~CDDSImage() = default;

namespace {

const uint32_t kMagic = 0x20534444;  // "DDS "
const uint32_t kFlagCaps = 0x1, kFlagPixelFormat = 0x1000;
const uint32_t kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRGB = 0x40;

struct tPixelFormat {
    uint32_t flags, fourCC, bits, red, green, blue, alpha;
};

struct tLayout {
    unsigned blockSize, blockBytes;
    ImageFormat format;
};

// Packs four characters with the first in the lowest byte, matching a little-endian read: "DXT1"
// becomes 0x31545844. The uint8_t casts stop sign extension, and code must have at least four
// characters.
uint32_t FourCC(const char* code)
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// Compares the colour masks alone; formats with alpha have their alpha mask checked by the caller.
bool Masks(const tPixelFormat& pf, uint32_t r, uint32_t g, uint32_t b)
{
    return pf.red == r && pf.green == g && pf.blue == b;
}

// Flags, bit count and masks must all match exactly, so a 32-bit format without the alpha flag is
// refused. When it returns false, out has not been written.
bool ChooseLayout(const tPixelFormat& pf, tLayout& out)
{
    const bool fourCC = (pf.flags & kPixelFourCC) != 0;
    const bool rgb = (pf.flags & kPixelRGB) != 0;
    const bool alpha = (pf.flags & kPixelAlpha) != 0;
    if (fourCC && pf.fourCC == FourCC("DXT1"))
        out = {4, 8, IMAGE_FORMAT_DXT1};
    else if (fourCC && pf.fourCC == FourCC("DXT3"))
        out = {4, 16, IMAGE_FORMAT_DXT3};
    else if (fourCC && pf.fourCC == FourCC("DXT5"))
        out = {4, 16, IMAGE_FORMAT_DXT5};
    else if (rgb && alpha && pf.bits == 32 && Masks(pf, 0x00FF0000, 0x0000FF00, 0x000000FF) && pf.alpha == 0xFF000000)
        out = {1, 4, IMAGE_FORMAT_BGRA};
    else if (rgb && !alpha && pf.bits == 24 && Masks(pf, 0x00FF0000, 0x0000FF00, 0x000000FF))
        out = {1, 3, IMAGE_FORMAT_BGR};
    else if (rgb && alpha && pf.bits == 16 && Masks(pf, 0x7C00, 0x03E0, 0x001F) && pf.alpha == 0x8000)
        out = {1, 2, IMAGE_FORMAT_A1R5G5B5};
    else if (rgb && !alpha && pf.bits == 16 && Masks(pf, 0xF800, 0x07E0, 0x001F))
        out = {1, 2, IMAGE_FORMAT_R5G6B5};
    else
        return false;
    return true;
}

}  // namespace

bool CDDSImage::Create(const char* file)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(file, bytes))
        return false;
    PYX::CBinaryReader in(bytes.data(), bytes.size(), file);
    const uint32_t magic = in.ReadU32();
    const uint32_t headerSize = in.ReadU32();
    const uint32_t flags = in.ReadU32();
    const uint32_t height = in.ReadU32();
    const uint32_t width = in.ReadU32();
    // Skips pitch, depth, mip count, eleven reserved words and the pixel format's own size: 15
    // words of 4 bytes.
    in.Skip(60);
    tPixelFormat pf;
    pf.flags = in.ReadU32();
    pf.fourCC = in.ReadU32();
    pf.bits = in.ReadU32();
    pf.red = in.ReadU32();
    pf.green = in.ReadU32();
    pf.blue = in.ReadU32();
    pf.alpha = in.ReadU32();
    // Skips the capability words and the last reserved word, which leaves the reader at byte 128,
    // where the pixels begin.
    in.Skip(20);
    if (in.Failed())
        return false;
    tLayout layout;
    if (magic != kMagic || headerSize != 124 || (flags & (kFlagCaps | kFlagPixelFormat)) != (kFlagCaps | kFlagPixelFormat) ||
        !ChooseLayout(pf, layout))
        return false;
    // Each edge alone within the limit keeps the product below 64 bits.
    if (width > kMaxImageBytes || height > kMaxImageBytes)
        return false;
    // A DXT level covers whole 4×4 blocks: a 2×2 or 6×6 image still needs whole blocks.
    const uint64_t size = layout.blockSize == 4
                              ? ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * layout.blockBytes
                              : uint64_t(width) * height * layout.blockBytes;
    // A 6 by 6 DXT1 image needs 2 * 2 * 8 = 32 bytes and a 2 by 2 one needs 8. Bytes beyond size
    // are allowed, since mip levels may follow.
    if (size > in.Remaining() || size > kMaxImageBytes)
        return false;
    ReplaceData(bytes.data() + in.GetPosition(), static_cast<unsigned>(size));
    m_nWidth = width;
    m_nHeight = height;
    m_nFormat = layout.format;
    m_nBlockSize = layout.blockSize;
    m_nBlockBytes = layout.blockBytes;
    return true;
}

// Fails without touching the file or the image.
bool CDDSImage::Save(const char*)
{
    return false;
}
