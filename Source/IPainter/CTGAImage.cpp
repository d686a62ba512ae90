/*
 * Turns a TGA file into the pixel buffer of IImage and back. Create reads the whole file, decodes
 * and checks the header, and copies the pixels only once their size is known to fit; Save writes a
 * header that passes the same checks, then the pixels unchanged. No rows are flipped and no
 * colours are converted on either path.
 */
#include "CTGAImage.h"

#include "CBinaryReader.h"
#include "CBinaryWriter.h"

CTGAImage::CTGAImage() = default;
CTGAImage::~CTGAImage() = default;

namespace {

// Filled field by field, 18 bytes in the file. Copying the file's bytes over the struct would
// misplace values, since the compiler pads it before the 16-bit members.
struct tTGAHeader {
    uint8_t idLength, colorMapType, imageType;
    uint16_t colorMapFirst, colorMapLength;
    uint8_t colorMapEntrySize;
    uint16_t xOrigin, yOrigin;
    int16_t width, height;
    uint8_t bits, descriptor;
};

bool ReadHeader(PYX::CBinaryReader& in, tTGAHeader& h)
{
    h.idLength = in.ReadU8();
    h.colorMapType = in.ReadU8();
    h.imageType = in.ReadU8();
    h.colorMapFirst = in.ReadU16();
    h.colorMapLength = in.ReadU16();
    h.colorMapEntrySize = in.ReadU8();
    h.xOrigin = in.ReadU16();
    h.yOrigin = in.ReadU16();
    h.width = in.ReadS16();
    h.height = in.ReadS16();
    h.bits = in.ReadU8();
    h.descriptor = in.ReadU8();
    // One check after twelve reads relies on the reader remembering an earlier failure.
    return !in.Failed();
}

bool Accepted(const tTGAHeader& h)
{
    // The sizes are signed, so a stored width of 32768 or more reads as negative and is refused.
    // Zero is accepted and gives an image without pixels.
    return h.idLength == 0 && h.colorMapType == 0 && (h.imageType == 2 || h.imageType == 3) &&
           h.colorMapFirst == 0 && h.colorMapLength == 0 && h.colorMapEntrySize == 0 && h.xOrigin == 0 &&
           h.yOrigin == 0 && h.width >= 0 && h.height >= 0 &&
           (h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32);
}

// Indexed by bytes per pixel. Accepted lets through only 1 to 4, so entry 0 just fills the place.
const ImageFormat kFormatByBytes[] = {IMAGE_FORMAT_NONE, IMAGE_FORMAT_LUMINANCE, IMAGE_FORMAT_TGA16,
                                      IMAGE_FORMAT_BGR, IMAGE_FORMAT_BGRA};

// Zero marks a format that Save cannot write.
unsigned WrittenBits(ImageFormat format)
{
    switch (format) {
    case IMAGE_FORMAT_BGRA: return 32;
    case IMAGE_FORMAT_BGR: return 24;
    case IMAGE_FORMAT_TGA16: return 16;
    case IMAGE_FORMAT_LUMINANCE: return 8;
    default: return 0;
    }
}

}  // namespace

bool CTGAImage::Create(const char* file)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(file, bytes))
        return false;
    PYX::CBinaryReader in(bytes.data(), bytes.size(), file);
    tTGAHeader header;
    if (!ReadHeader(in, header) || !Accepted(header))
        return false;
    const unsigned bytesPerPixel = header.bits / 8u;
    // Computed in 64 bits so that large sizes cannot wrap before the checks: 640 × 480 at 24 bits
    // gives 3 × 640 × 480 = 921600 bytes.
    const uint64_t size = uint64_t(bytesPerPixel) * uint64_t(header.width) * uint64_t(header.height);
    // A file that ends before its pixels do is refused, not taken as a partial image.
    if (size > in.Remaining() || size > kMaxImageBytes)
        return false;
    // The pixels start where the header reading stopped. Until here the old pixels and sizes are
    // untouched, though ReadImageFile has already replaced the file name.
    ReplaceData(bytes.data() + in.GetPosition(), static_cast<unsigned>(size));
    m_nWidth = static_cast<unsigned>(header.width);
    m_nHeight = static_cast<unsigned>(header.height);
    m_nFormat = kFormatByBytes[bytesPerPixel];
    return true;
}

bool CTGAImage::Save(const char* file)
{
    const unsigned bits = WrittenBits(m_nFormat);
    const uint64_t size = uint64_t(bits / 8) * m_nWidth * m_nHeight;
    // The size fields have 16 bits, and the buffer must hold at least the bytes that width, height
    // and format call for, or the write would read past it.
    if (bits == 0 || m_nWidth > 0xFFFF || m_nHeight > 0xFFFF || size > m_nSize || (size > 0 && m_pData == nullptr))
        return false;
    PYX::CBinaryWriter out;
    // The fields must follow the order and widths of ReadHeader.
    out.WriteU8(0);
    out.WriteU8(0);
    out.WriteU8(m_nFormat == IMAGE_FORMAT_LUMINANCE ? 3 : 2);
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteU8(0);
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteU16(static_cast<uint16_t>(m_nWidth));
    out.WriteU16(static_cast<uint16_t>(m_nHeight));
    out.WriteU8(static_cast<uint8_t>(bits));
    out.WriteU8(0);
    out.WriteBytes(m_pData, static_cast<size_t>(size));
    return WriteImageFile(file, out.GetData());
}
