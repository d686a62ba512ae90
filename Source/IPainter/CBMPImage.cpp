/*
 * Converts between 24-bit BMP files and packed BGR pixels in memory. Create loads the whole file,
 * checks the headers and the byte count, then copies row by row without the padding; Save does the
 * reverse, putting the padding back. Both take the padded row length from RowStride and keep the
 * rows in file order. Create writes the image's fields after its last check, so a refused file
 * leaves them as they were.
 */
#include "CBMPImage.h"

#include "CBinaryReader.h"
#include "CBinaryWriter.h"

#include <cstring>

CBMPImage::CBMPImage() = default;
CBMPImage::~CBMPImage() = default;

namespace {

// A 14-byte file header plus the 40-byte information header: the earliest place where pixels may
// start.
const uint32_t kHeadersSize = 54;

// Rounds a row up to a multiple of 4 bytes: width 5 gives 15, and (15 + 3) & ~3 = 16; width 4
// gives 12, which stays 12.
uint64_t RowStride(uint64_t width)
{
    return (width * 3 + 3) & ~uint64_t(3);
}

}  // namespace

bool CBMPImage::Create(const char* file)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(file, bytes))
        return false;
    PYX::CBinaryReader in(bytes.data(), bytes.size(), file);
    const uint16_t magic = in.ReadU16();
    in.Skip(8);  // file size and two reserved words
    const uint32_t dataOffset = in.ReadU32();
    in.Skip(4);  // information header size
    const int32_t width = in.ReadS32();
    const int32_t height = in.ReadS32();
    const uint16_t planes = in.ReadU16();
    const uint16_t bits = in.ReadU16();
    const uint32_t compression = in.ReadU32();
    if (in.Failed())
        return false;
    // The letters "BM" read as a little-endian word give 0x4D42. A negative height marks top-down
    // rows, which are refused because rows are never reordered here.
    if (magic != 0x4D42 || planes != 1 || bits != 24 || compression != 0 || width < 0 || height < 0)
        return false;
    // Files with a larger information header keep their pixels where the file header
    // says; for the classic 40-byte header that is right after the 54 header bytes.
    const uint64_t start = dataOffset > kHeadersSize ? dataOffset : kHeadersSize;
    const uint64_t packedRow = uint64_t(width) * 3;
    const uint64_t stride = RowStride(uint64_t(width));
    const uint64_t size = packedRow * uint64_t(height);
    // The last row may lack its padding: a 5 by 2 image needs 16 + 15 = 31 bytes, not 32.
    const uint64_t needed = height > 0 ? stride * uint64_t(height - 1) + packedRow : 0;
    // start is compared with the file size first, so the subtraction after it cannot wrap below
    // zero.
    if (size > kMaxImageBytes || start > bytes.size() || needed > bytes.size() - start)
        return false;
    // Needed for an image with a zero edge, which returns before ReplaceData is reached.
    FreeData();
    m_nWidth = static_cast<unsigned>(width);
    m_nHeight = static_cast<unsigned>(height);
    m_nFormat = IMAGE_FORMAT_BGR;
    if (size == 0)
        return true;
    std::vector<uint8_t> packed(static_cast<size_t>(size));
    for (uint64_t row = 0; row < uint64_t(height); ++row)
        std::memcpy(&packed[row * packedRow], &bytes[start + row * stride], static_cast<size_t>(packedRow));
    ReplaceData(packed.data(), static_cast<unsigned>(size));
    return true;
}

bool CBMPImage::Save(const char* file)
{
    const uint64_t packedRow = uint64_t(m_nWidth) * 3;
    const uint64_t stride = RowStride(m_nWidth);
    const uint64_t imageSize = stride * m_nHeight;
    // The pixel array must hold at least the packed rows that the loop below reads.
    if (m_nFormat != IMAGE_FORMAT_BGR || packedRow * m_nHeight > m_nSize || imageSize > kMaxImageBytes ||
        m_nWidth > 0x7FFFFFFF || m_nHeight > 0x7FFFFFFF)
        return false;
    PYX::CBinaryWriter out;
    out.WriteBytes("BM", 2);
    out.WriteU32(static_cast<uint32_t>(kHeadersSize + imageSize));
    out.WriteU16(0);
    out.WriteU16(0);
    out.WriteU32(kHeadersSize);
    out.WriteU32(40);
    out.WriteU32(m_nWidth);
    out.WriteU32(m_nHeight);
    out.WriteU16(1);
    out.WriteU16(24);
    out.WriteU32(0);
    out.WriteU32(static_cast<uint32_t>(imageSize));
    // Horizontal and vertical resolution, colours used and important colours, all left at zero.
    for (int i = 0; i < 4; ++i)
        out.WriteU32(0);
    const std::vector<uint8_t> padding(static_cast<size_t>(stride - packedRow), 0);
    for (unsigned row = 0; row < m_nHeight; ++row) {
        out.WriteBytes(m_pData + row * packedRow, static_cast<size_t>(packedRow));
        out.WriteBytes(padding.data(), padding.size());
    }
    return WriteImageFile(file, out.GetData());
}
