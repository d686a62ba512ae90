#include "CBMPImage.h"

#include "ImageFile.h"

#include <cstring>

CBMPImage::CBMPImage() = default;
CBMPImage::~CBMPImage() = default;

namespace {

const uint32_t kHeadersSize = 54;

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
    PYX::CByteReader in(bytes.data(), bytes.size());
    uint16_t magic, reserved1, reserved2, planes, bits;
    uint32_t fileSize, dataOffset, infoSize, compression;
    int32_t width, height;
    if (!in.U16(magic) || !in.U32(fileSize) || !in.U16(reserved1) || !in.U16(reserved2) || !in.U32(dataOffset) ||
        !in.U32(infoSize) || !in.I32(width) || !in.I32(height) || !in.U16(planes) || !in.U16(bits) ||
        !in.U32(compression))
        return false;
    if (magic != 0x4D42 || planes != 1 || bits != 24 || compression != 0 || width < 0 || height < 0)
        return false;
    // Files with a larger information header keep their pixels where the file header
    // says; for the classic 40-byte header that is right after the 54 header bytes.
    const uint64_t start = dataOffset > kHeadersSize ? dataOffset : kHeadersSize;
    const uint64_t packedRow = uint64_t(width) * 3;
    const uint64_t stride = RowStride(uint64_t(width));
    const uint64_t size = packedRow * uint64_t(height);
    const uint64_t needed = height > 0 ? stride * uint64_t(height - 1) + packedRow : 0;
    if (size > kMaxImageBytes || start > bytes.size() || needed > bytes.size() - start)
        return false;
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
    if (m_nFormat != IMAGE_FORMAT_BGR || packedRow * m_nHeight > m_nSize || imageSize > kMaxImageBytes ||
        m_nWidth > 0x7FFFFFFF || m_nHeight > 0x7FFFFFFF)
        return false;
    std::string out;
    out += "BM";
    PYX::PutU32(out, static_cast<uint32_t>(kHeadersSize + imageSize));
    PYX::PutU16(out, 0);
    PYX::PutU16(out, 0);
    PYX::PutU32(out, kHeadersSize);
    PYX::PutU32(out, 40);
    PYX::PutU32(out, m_nWidth);
    PYX::PutU32(out, m_nHeight);
    PYX::PutU16(out, 1);
    PYX::PutU16(out, 24);
    PYX::PutU32(out, 0);
    PYX::PutU32(out, static_cast<uint32_t>(imageSize));
    for (int i = 0; i < 4; ++i)
        PYX::PutU32(out, 0);
    const std::string padding(static_cast<size_t>(stride - packedRow), '\0');
    for (unsigned row = 0; row < m_nHeight; ++row) {
        out.append(reinterpret_cast<const char*>(m_pData) + row * packedRow, static_cast<size_t>(packedRow));
        out += padding;
    }
    return WriteImageFile(file, out);
}
