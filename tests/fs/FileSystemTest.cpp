/*
 * Tests file lookup that ignores case, and the binary reader and writer. The lookup tests build a
 * small tree in a temporary folder, ask for its files in other spellings and tell by the contents
 * which file was opened. The reader tests take bytes from the writer or from a plain buffer and
 * check the values, the bytes left and the failure flag. That flag stays set once a read fails, so
 * a caller can do a run of reads and check it once at the end.
 */
#include "CBinaryReader.h"
#include "CBinaryWriter.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A data tree as authored on a case-insensitive file system.
class FileLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/fs_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        fs::create_directories(m_Root + "/Resources/Graphics/Textures");
        fs::create_directories(m_Root + "/Resources/Fonts");
        Write("/Resources/Graphics/Textures/Arial.dds", "upper");
        // Two names that differ only in case sit in one folder, so these tests need a
        // case-sensitive file system under /tmp. The different contents show which file a lookup
        // took.
        Write("/Resources/Fonts/Arial.dds", "font-upper");
        Write("/Resources/Fonts/arial.dds", "font-lower");
    }
    void TearDown() override { fs::remove_all(m_Root); }

    void Write(const std::string& relative, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // Write returns.
        std::ofstream(m_Root + relative, std::ios::binary) << text;
    }

    // Gives a marker text on failure, so an unreadable file cannot be mistaken for an empty one.
    static std::string Read(const std::string& path)
    {
        std::vector<unsigned char> data;
        if (!PYX::ReadWholeFile(path.c_str(), data))
            return "<unreadable>";
        return std::string(data.begin(), data.end());
    }

    std::string m_Root;
};

TEST_F(FileLookup, ResolvesEachComponentWithoutRegardToCaseAndAcceptsBackslashes)
{
    const std::string real = m_Root + "/Resources/Graphics/Textures/Arial.dds";
    const char* asked[] = {
        "/Resources/Graphics/Textures/Arial.dds",
        "/resources/graphics/textures/arial.dds",
        "\\RESOURCES\\Graphics\\textures\\ARIAL.DDS",
        "/Resources//Graphics\\Textures/./aRiAl.dds",
    };
    for (const char* path : asked) {
        SCOPED_TRACE(path);
        const std::string resolved = PYX::ResolvePath((m_Root + path).c_str());
        // Compares the files, not the spelling, so the result may still hold a doubled separator
        // or a "." component.
        EXPECT_TRUE(fs::equivalent(resolved, real)) << resolved;
        EXPECT_EQ(Read(m_Root + path), "upper");
    }
}

TEST_F(FileLookup, AnExactNameWinsOverOneThatDiffersInCase)
{
    EXPECT_EQ(Read(m_Root + "/resources/fonts/Arial.dds"), "font-upper");
    EXPECT_EQ(Read(m_Root + "/resources/fonts/arial.dds"), "font-lower");
    // Neither matches exactly: the first in byte order is taken, the same every run.
    EXPECT_EQ(Read(m_Root + "/resources/fonts/ARIAL.dds"), "font-upper");
}

TEST_F(FileLookup, ResolvesPathsRelativeToTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is put back before TearDown
    // removes the tree.
    const fs::path previous = fs::current_path();
    fs::current_path(m_Root);
    EXPECT_EQ(PYX::ResolvePath("resources\\graphics\\textures\\arial.dds"), "Resources/Graphics/Textures/Arial.dds");
    EXPECT_EQ(Read("RESOURCES/graphics/Textures/arial.DDS"), "upper");
    fs::current_path(previous);
}

TEST_F(FileLookup, AMissingFileKeepsTheRestOfItsPathAndFailsToOpen)
{
    // "resources" is found and takes its real case. "Missing" is not, so from there on the names
    // stay as asked, with only the backslash turned into a slash.
    EXPECT_EQ(PYX::ResolvePath((m_Root + "/resources/Missing\\Folder/x.txt").c_str()),
              m_Root + "/Resources/Missing/Folder/x.txt");
    EXPECT_EQ(PYX::OpenFile((m_Root + "/resources/missing.dds").c_str(), "rb"), nullptr);
    // Starts with data in it to show that a failed read empties the vector and leaves no stale
    // bytes.
    std::vector<unsigned char> data{1, 2, 3};
    EXPECT_FALSE(PYX::ReadWholeFile((m_Root + "/nothing/here").c_str(), data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(PYX::ReadWholeFile(m_Root.c_str(), data)) << "a folder is not a file";
}

TEST_F(FileLookup, WritingResolvesTheFolderAndKeepsANewFileName)
{
    FILE* file = PYX::OpenFile((m_Root + "\\resources\\FONTS\\New.ini").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    fclose(file);
    EXPECT_TRUE(fs::exists(m_Root + "/Resources/Fonts/New.ini"));

    // An existing file in another case is the one rewritten, as on the authoring system.
    file = PYX::OpenFile((m_Root + "/resources/graphics/textures/ARIAL.DDS").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("rewritten", file);
    fclose(file);
    EXPECT_EQ(Read(m_Root + "/Resources/Graphics/Textures/Arial.dds"), "rewritten");
    EXPECT_FALSE(fs::exists(m_Root + "/Resources/Graphics/Textures/ARIAL.DDS"));
}

// Numbers are stored low byte first: 0x1234 as 34 12, -2 as FE FF, -100000 (0xFFFE7960) as 60 79
// FE FF and -1.5 (0xBFC00000) as 00 00 C0 BF. A string is a 32-bit length and then its characters,
// with no terminator, so the empty one is four zero bytes.
TEST(BinaryReader, ReadsWhatTheWriterWroteLittleEndian)
{
    PYX::CBinaryWriter writer;
    writer.WriteU8(0xAB);
    writer.WriteU16(0x1234);
    writer.WriteU32(0x01020304u);
    writer.WriteS16(-2);
    writer.WriteS32(-100000);
    writer.WriteFloat(-1.5f);
    writer.WriteString("MDL");
    writer.WriteString("");
    const std::vector<unsigned char> expected = {
        0xAB, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0x60, 0x79, 0xFE, 0xFF,
        0x00, 0x00, 0xC0, 0xBF, 3,    0,    0,    0,    'M',  'D',  'L',  0,    0, 0, 0};
    ASSERT_EQ(writer.GetData(), expected);

    PYX::CBinaryReader reader(expected.data(), expected.size(), "sample.mdl");
    EXPECT_EQ(reader.ReadU8(), 0xAB);
    EXPECT_EQ(reader.ReadU16(), 0x1234);
    EXPECT_EQ(reader.ReadU32(), 0x01020304u);
    EXPECT_EQ(reader.ReadS16(), -2);
    EXPECT_EQ(reader.ReadS32(), -100000);
    EXPECT_EQ(reader.ReadFloat(), -1.5f);
    // The argument is the longest length accepted, not the number to read: the length comes from
    // the data. A length equal to the limit passes, even 0.
    EXPECT_EQ(reader.ReadString(3), "MDL");
    EXPECT_EQ(reader.ReadString(0), "");
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_STREQ(reader.GetFileName(), "sample.mdl");
}

TEST(BinaryReader, ATruncatedReadFailsWithoutReadingPastTheEnd)
{
    // Heap buffers of the exact size, so a read past the end shows under the sanitizer.
    for (size_t size = 0; size < 4; ++size) {
        SCOPED_TRACE(size);
        // Non-zero filler, so a value pieced together from the bytes present would not come out as
        // the expected 0.
        std::vector<unsigned char> bytes(size, 0x7F);
        PYX::CBinaryReader reader(bytes.data(), bytes.size(), "cut.bin");
        EXPECT_EQ(reader.ReadU32(), 0u);
        EXPECT_TRUE(reader.Failed());
        // A failed read takes nothing: all the bytes still count as remaining.
        EXPECT_EQ(reader.Remaining(), size);
        // Once failed, the reader stays failed even for a read that would fit.
        EXPECT_EQ(reader.ReadU8(), 0u);
        EXPECT_EQ(reader.ReadFloat(), 0.0f);
        char out[4] = {'k', 'e', 'e', 'p'};
        EXPECT_FALSE(reader.ReadBytes(out, 1));
        EXPECT_EQ(std::string(out, 4), "keep");
        EXPECT_TRUE(reader.Failed());
    }
}

// A string must fit both the bytes that remain and the caller's limit. The last case allows any
// length, so only the check against the 8 bytes present can refuse it, and that has to happen
// before space for 4 GB is set aside.
TEST(BinaryReader, RefusesAStringLongerThanItsDataOrItsLimit)
{
    struct {
        uint32_t length;
        // How many characters really follow the length, whatever the length claims.
        size_t present;
        uint32_t maxLength;
        bool ok;
    } cases[] = {
        {5, 5, 5, true},
        {5, 4, 100, false},            // beyond what remains
        {5, 5, 4, false},              // beyond the caller's limit
        {0xFFFFFFFFu, 8, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        PYX::CBinaryWriter writer;
        writer.WriteU32(c.length);
        writer.WriteBytes(std::string(c.present, 'a').data(), c.present);
        std::vector<unsigned char> bytes = writer.GetData();
        PYX::CBinaryReader reader(bytes.data(), bytes.size());
        const std::string text = reader.ReadString(c.maxLength);
        EXPECT_EQ(reader.Failed(), !c.ok);
        // The expected text is built only when the case is accepted, so the huge length never
        // becomes a real string here.
        EXPECT_EQ(text, c.ok ? std::string(c.length, 'a') : std::string());
        if (!c.ok) {
            // The four length bytes are consumed even when the string is refused, so exactly the
            // characters remain.
            EXPECT_EQ(reader.Remaining(), c.present) << "the characters stay unread";
        }
    }
}

}  // namespace
