// The image readers against files written by ImageMagick, which nobody here wrote:
// the pixels must be those ImageMagick decodes from the same file, and the forms the
// readers do not handle must be refused.

#include "CBMPImage.h"
#include "CDDSImage.h"
#include "CTGAImage.h"
#include "IImage.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A 5 × 3 picture of distinct colours: width × 3 = 15 is no multiple of 4, so BMP rows
// carry a padding byte.
const char* const kPicture =
    "P3\n5 3\n255\n"
    "255 0 0  0 255 0  0 0 255  10 20 30  40 50 60\n"
    "1 2 3  4 5 6  7 8 9  100 110 120  200 210 220\n"
    "11 12 13  14 15 16  17 18 19  21 22 23  24 25 26\n";

// One temporary folder serves the whole suite. A typical test lets Convert write a file, loads it
// with a reader, and compares Pixels with what Decoded gets from ImageMagick for the same file.
// Tests damage files by reading them with Bytes, changing the copy and storing it with WriteBytes.
class ImageFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/murkhaven-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Dir = pattern;
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before any convert command reads it.
        std::ofstream(s_Dir + "/picture.ppm") << kPicture;
        // The 8 × 8 source divides evenly into four 4 × 4 blocks, unlike the 5 × 3 picture; the
        // DXT5 case relies on that.
        const std::string square = "convert -size 8x8 gradient:red-blue '" + s_Dir + "/square.png'";
        ASSERT_EQ(std::system(square.c_str()), 0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + s_Dir + "'").c_str()); }

    static std::string Path(const std::string& name) { return s_Dir + "/" + name; }

    // Runs ImageMagick on the picture; the arguments are this file's own constants. An
    // output "BMP3:name" picks ImageMagick's writer; the path of name is returned.
    static std::string Convert(const std::string& options, const std::string& out,
                               const std::string& in = "picture.ppm")
    {
        // Splits "BMP3:cut.bmp" into the coder "BMP3:" and the name "cut.bmp", so that the folder
        // can be put between them. A name without a colon leaves the coder empty and ImageMagick
        // goes by the extension.
        const std::string::size_type colon = out.find(':');
        const std::string coder = colon == std::string::npos ? "" : out.substr(0, colon + 1);
        const std::string path = Path(out.substr(coder.size()));
        const std::string command = "convert '" + Path(in) + "' " + options + " '" + coder + path + "'";
        // A failed command is recorded but does not stop the test, since a function returning a
        // string cannot use ASSERT; the caller still gets the path.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // The pixels ImageMagick decodes from a file, rows in its order, bytes in the given
    // channel order ("BGR", "BGRA", "I" for grey).
    static std::vector<uint8_t> Decoded(const std::string& file, const std::string& channels)
    {
        // The same scratch file is overwritten at every call, which is harmless because the bytes
        // are returned as a copy.
        const std::string raw = Path("decoded.raw");
        // ImageMagick's raw grey coder is called GRAY; the other channel strings are already coder
        // names.
        const std::string coder = channels == "I" ? "GRAY" : channels;
        const std::string command = "convert '" + file + "' -depth 8 " + coder + ":'" + raw + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Bytes(raw);
    }

    static std::vector<uint8_t> Bytes(const std::string& file)
    {
        // istreambuf_iterator hands over raw bytes without skipping white space. A file that
        // cannot be opened yields an empty vector.
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::vector<uint8_t> Pixels(const IImage& image)
    {
        return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetSize());
    }

    // The size should be a multiple of rowBytes, as the division drops a partial last row.
    static std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, size_t rowBytes)
    {
        std::vector<uint8_t> flipped;
        // Testing before decrementing lets the unsigned counter reach row 0 without wrapping: 45
        // bytes in rows of 15 give rows 2, 1, 0.
        for (size_t row = pixels.size() / rowBytes; row-- > 0;)
            flipped.insert(flipped.end(), pixels.begin() + row * rowBytes, pixels.begin() + (row + 1) * rowBytes);
        return flipped;
    }

    // Opening for output truncates, so a shorter version fully replaces a longer file of the same
    // name.
    static void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    static std::string s_Dir;
};

std::string ImageFiles::s_Dir;

// The comparison ignores case and looks at the last dot of the last path part: "a.b.dds" is a DDS,
// while the dots in "some.dir/file" and "some.tga\file" belong to folders, the backslash counting
// as a separator too.
TEST(ImageFactory, PicksTheReaderByTheFileNamesExtension)
{
    struct {
        const char* name;
        const char* expected;
    } cases[] = {{"a.tga", "tga"}, {"a.TGA", "tga"}, {"dir/a.Bmp", "bmp"}, {"a.dds", "dds"}, {"a.b.dds", "dds"},
                 {"a", nullptr},   {"a.png", nullptr}, {"some.dir/file", nullptr}, {"some.tga\\file", nullptr}};
    for (const auto& c : cases) {
        IImage* image = IImage::GetImage(c.name);
        // dynamic_cast of a null pointer gives null, so an unknown extension ends in a null kind,
        // and EXPECT_STREQ takes two null pointers as equal.
        const char* kind = dynamic_cast<CTGAImage*>(image)   ? "tga"
                           : dynamic_cast<CBMPImage*>(image) ? "bmp"
                           : dynamic_cast<CDDSImage*>(image) ? "dds"
                                                             : nullptr;
        EXPECT_STREQ(kind, c.expected) << c.name;
        CMemManager::GetInstance()->DeleteObject(image);
    }
}

// Each case yields a different channel count: three, four and one byte per pixel. Setting alpha to
// 50% keeps the fourth byte from being plain opaque, so a reader that filled in 255 would fail.
TEST_F(ImageFiles, ReadsTrueColourAndGreyTgaAsImageMagickWroteThem)
{
    struct {
        const char* options;
        const char* channels;
        ImageFormat format;
    } cases[] = {{"-type TrueColor", "BGR", IMAGE_FORMAT_BGR},
                 {"-alpha set -channel A -evaluate set 50% +channel", "BGRA", IMAGE_FORMAT_BGRA},
                 {"-colorspace Gray", "I", IMAGE_FORMAT_LUMINANCE}};
    for (const auto& c : cases) {
        const std::string file = Convert(c.options, "picture.tga");
        CTGAImage image;
        ASSERT_TRUE(image.Create(file.c_str())) << c.options;
        EXPECT_EQ(image.GetWidth(), 5u);
        EXPECT_EQ(image.GetHeight(), 3u);
        EXPECT_EQ(image.GetFormat(), c.format);
        // TGA rows stay in file order, as ImageMagick also enumerates them.
        EXPECT_EQ(Pixels(image), Decoded(file, c.channels)) << c.options;
        EXPECT_STREQ(image.GetFilename(), file.c_str());
    }
}

TEST_F(ImageFiles, ReadsA24BitBmpWhoseRowsArePadded)
{
    for (const std::string prefix : {"BMP3:", ""}) {  // the classic header, and ImageMagick's larger default one
        Convert("-type TrueColor", prefix + "picture.bmp");
        const std::string file = Path("picture.bmp");
        CBMPImage image;
        ASSERT_TRUE(image.Create(file.c_str())) << prefix;
        EXPECT_EQ(image.GetFormat(), IMAGE_FORMAT_BGR);
        // 45 bytes: the file's 16-byte rows must lose their padding byte on loading.
        EXPECT_EQ(image.GetSize(), 5u * 3u * 3u);
        // BMP rows run bottom-up; ImageMagick hands them top-down.
        EXPECT_EQ(Pixels(image), FlipRows(Decoded(file, "BGR"), 15)) << prefix;
    }
}

// One CDDSImage takes all four files in turn, so every Create must also replace the format, size
// and pixels left by the one before.
TEST_F(ImageFiles, ReadsUncompressedAndDxtDdsTopLevelOnly)
{
    const std::string bgr = Convert("-define dds:compression=none", "bgr.dds");
    CDDSImage image;
    ASSERT_TRUE(image.Create(bgr.c_str()));
    EXPECT_EQ(image.GetFormat(), IMAGE_FORMAT_BGR);
    EXPECT_EQ(Pixels(image), Decoded(bgr, "BGR"));

    const std::string bgra = Convert("-alpha set -define dds:compression=none", "bgra.dds");
    ASSERT_TRUE(image.Create(bgra.c_str()));
    EXPECT_EQ(image.GetFormat(), IMAGE_FORMAT_BGRA);
    EXPECT_EQ(Pixels(image), Decoded(bgra, "BGRA"));

    // 5 × 3 in DXT1 covers 2 × 1 blocks of 8 bytes.
    const std::string dxt1 = Convert("-define dds:compression=dxt1 -define dds:mipmaps=0", "dxt1.dds");
    ASSERT_TRUE(image.Create(dxt1.c_str()));
    EXPECT_EQ(image.GetFormat(), IMAGE_FORMAT_DXT1);
    EXPECT_EQ(image.GetSize(), 16u);
    const std::vector<uint8_t> file = Bytes(dxt1);
    // Compressed blocks are kept as stored, so they are compared with the file itself: the pixels
    // begin after 128 bytes, the 4-byte magic and the 124-byte header.
    EXPECT_EQ(Pixels(image), std::vector<uint8_t>(file.begin() + 128, file.begin() + 144));

    const std::string dxt5 =
        Convert("-alpha set -define dds:compression=dxt5 -define dds:mipmaps=3", "dxt5.dds", "square.png");
    ASSERT_TRUE(image.Create(dxt5.c_str()));
    EXPECT_EQ(image.GetFormat(), IMAGE_FORMAT_DXT5);
    EXPECT_EQ(image.GetSize(), 64u);  // 8 × 8: four blocks of 16 bytes, the mip levels left out
    EXPECT_EQ(image.GetBlockSize(), 4u);
    EXPECT_EQ(image.GetBlockBytes(), 16u);
}

TEST_F(ImageFiles, RefusesFormsItDoesNotRead)
{
    struct {
        const char* options;
        const char* out;
    } cases[] = {{"-compress RLE", "rle.tga"},
                 {"-alpha set -define bmp3:alpha=true", "BMP3:alpha32.bmp"},
                 {"-alpha set", "alpha32v5.bmp"}};
    for (const auto& c : cases) {
        const std::string file = Convert(c.options, c.out);
        IImage* image = IImage::GetImage(file.c_str());
        // The factory goes by the name alone and must still supply a reader; the refusal has to
        // come from Create.
        ASSERT_NE(image, nullptr) << file;
        EXPECT_FALSE(image->Create(file.c_str())) << c.out;
        // A refused file must leave no pixels behind.
        EXPECT_EQ(image->GetData(), nullptr);
        CMemManager::GetInstance()->DeleteObject(image);
    }

    // A DDS whose four-character code names no format of the reader.
    std::vector<uint8_t> bytes = Bytes(Convert("-define dds:compression=dxt1", "unknown.dds"));
    // The code sits at offset 84, so its fourth character is byte 87 and "DXT1" becomes "DXT2".
    bytes[84 + 3] = '2';
    WriteBytes(Path("unknown.dds"), bytes);
    CDDSImage dds;
    EXPECT_FALSE(dds.Create(Path("unknown.dds").c_str()));
    EXPECT_FALSE(dds.Create(Path("missing.dds").c_str()));
}

// The cut points are an empty file, a header one byte short, a header without pixels, and pixel
// data two bytes short. For the BMP the last one removes the padding byte and one real byte: 54 +
// 48 = 102 bytes become 100, leaving 14 of the final row's 15.
TEST_F(ImageFiles, RefusesFilesThatEndBeforeTheirPixels)
{
    struct {
        const char* options;
        const char* name;
        size_t headerBytes;
    } cases[] = {{"-type TrueColor", "cut.tga", 18},
                 {"-type TrueColor", "BMP3:cut.bmp", 54},
                 {"-define dds:compression=none", "cut.dds", 128}};
    for (const auto& c : cases) {
        const std::string file = Convert(c.options, c.name);
        // Read once before the loop, because every shortened version is written over the same
        // file.
        const std::vector<uint8_t> whole = Bytes(file);
        // (A BMP may lack the padding of its last row; one pixel byte less is too short.)
        for (size_t length : {size_t(0), c.headerBytes - 1, c.headerBytes, whole.size() - 2}) {
            WriteBytes(file, std::vector<uint8_t>(whole.begin(), whole.begin() + length));
            IImage* image = IImage::GetImage(file.c_str());
            EXPECT_FALSE(image->Create(file.c_str())) << file << " cut to " << length;
            CMemManager::GetInstance()->DeleteObject(image);
        }
    }
}

// 2^31 x 2^31 pixels of 4 bytes are 2^64 bytes: the count must not wrap to an empty
// image of absurd dimensions.
TEST_F(ImageFiles, RefusesADdsWhosePixelCountPassesSixtyFourBits)
{
    std::vector<uint8_t> bytes = Bytes(Convert("-alpha set -define dds:compression=none", "huge.dds"));
    // Offsets 12 and 16 hold height and width, low byte first, so 0x80000000 is stored as 0, 0, 0,
    // 0x80.
    for (size_t offset : {size_t(12), size_t(16)})
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(0x80000000u >> (8 * i));
    // Only the header is kept. A count wrapped to zero would need no pixel bytes at all, so the
    // short file could not give the mistake away by itself.
    WriteBytes(Path("huge.dds"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 128));
    CDDSImage image;
    EXPECT_FALSE(image.Create(Path("huge.dds").c_str()));
    // The refused dimensions must not be left in the image.
    EXPECT_EQ(image.GetWidth(), 0u);
}

// Every case changes one byte of a header that is otherwise good, so a refusal can be put down to
// that byte. Setting byte 13 or 15 to 0x80 sets the top bit of the width or height: 5 becomes
// 32773 and 3 becomes 32771.
TEST_F(ImageFiles, RefusesTgaHeadersOffTheirRules)
{
    const std::vector<uint8_t> good = Bytes(Convert("-type TrueColor", "rules.tga"));
    struct {
        size_t offset;
        uint8_t value;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {2, 10}, {2, 11}, {8, 1}, {10, 1}, {13, 0x80}, {15, 0x80}, {16, 12}};
    for (const auto& c : cases) {
        // A fresh copy each time, or the changes of earlier cases would pile up.
        std::vector<uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        WriteBytes(Path("rules.tga"), bytes);
        CTGAImage image;
        EXPECT_FALSE(image.Create(Path("rules.tga").c_str())) << "byte " << c.offset << " = " << int(c.value);
    }
}

TEST_F(ImageFiles, WritesTgaAndBmpThatReadBackAndThatImageMagickReads)
{
    Convert("-type TrueColor", "BMP3:source.bmp");
    CBMPImage bmp;
    ASSERT_TRUE(bmp.Create(Path("source.bmp").c_str()));
    ASSERT_TRUE(bmp.Save(Path("saved.bmp").c_str()));
    EXPECT_EQ(Bytes(Path("saved.bmp")), Bytes(Path("source.bmp")));  // padding and sizes as the format has them
    // Save takes over the name it wrote to, which is what lets the later Save(nullptr) work.
    EXPECT_STREQ(bmp.GetFilename(), Path("saved.bmp").c_str());

    CTGAImage tga;
    ASSERT_TRUE(tga.Create(Convert("-alpha set", "source.tga").c_str()));
    ASSERT_TRUE(tga.Save(Path("saved.tga").c_str()));
    // ImageMagick acts as an independent judge here; reading the file back with our own reader
    // alone would miss an error that writer and reader share.
    EXPECT_EQ(Decoded(Path("saved.tga"), "BGRA"), Pixels(tga));
    CTGAImage again;
    ASSERT_TRUE(again.Create(Path("saved.tga").c_str()));
    EXPECT_EQ(Pixels(again), Pixels(tga));
    ASSERT_TRUE(again.Save(nullptr));  // to the stored name

    CTGAImage empty;
    // With neither a stored name nor pixels there is nothing to write.
    EXPECT_FALSE(empty.Save(nullptr));
    CDDSImage dds;
    EXPECT_FALSE(dds.Save(Path("never.dds").c_str()));
    // This changes the format label while the pixels stay; a TGA has no form for DXT data, so Save
    // must refuse.
    tga.SetFormat(IMAGE_FORMAT_DXT1);
    EXPECT_FALSE(tga.Save(Path("never.tga").c_str()));
    // Path puts the test folder in front, so this names a missing subfolder of it, which Save must
    // report and not create.
    EXPECT_FALSE(bmp.Save(Path("/no/such/folder/x.bmp").c_str()));
}

TEST(ImageCopy, CopiesPixelsAndNameDeeply)
{
    CTGAImage image;
    image.SetWidth(2);
    image.SetHeight(1);
    image.SetFormat(IMAGE_FORMAT_BGR);
    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
    // The call passes no length, so the size has to follow from the width, height and format set
    // before it: 2 × 1 × 3 = 6 bytes.
    image.SetData(pixels);
    image.SetFilename("a.tga");
    CTGAImage copy(image);
    // Changing the source after the copy tells a deep copy from a shared buffer; the copy must
    // still read 1.
    image.SetDataValue(0, 9);
    EXPECT_EQ(copy.GetDataValue(0), 1);
    EXPECT_EQ(copy.GetSize(), 6u);
    EXPECT_STREQ(copy.GetFilename(), "a.tga");
    // Compares the pointers, not the text: each image needs a name buffer of its own.
    EXPECT_NE(copy.GetFilename(), image.GetFilename());
    EXPECT_EQ(image.GetDataValue(600), 0);  // outside the pixels
}

}  // namespace
