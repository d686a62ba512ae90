// The render configuration, the high-score table and the minimap settings files.

#include <gtest/gtest.h>

#include "CHighScoreTable.h"
#include "CMinimapSettings.h"
#include "CRecordingPainter.h"
#include "CRenderConfig.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks three small persistent stores by putting text or values in, loading or stepping them, and
// comparing the result with a table of expected values. The helpers build file names that carry
// the process id, so suites running side by side do not share a file, and write and read them byte
// for byte. The render configuration and the score table are singletons that keep their state
// between tests, so a test starts by loading a file or by recreating the table. The minimap
// settings are plain objects made anew for each case.
std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "murkhaven_game_" + std::to_string(getpid()) + "_" + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps "\r\n" as written on every platform. The temporary stream closes at the
    // end of the statement, so the file is complete before the caller loads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An 80-character line between two short ones.
const char* const kLongLine =
    "Width=1280\nWidth=640                                                                       1\nHeight=1024\n";

// One input text with the values expected after loading it. A key that the text leaves out, or
// gives with a refused value, is expected at its default: 800, 600, 1.0 and windowed.
struct tConfigCase {
    const char* name;
    const char* text;
    int width, height;
    float gamma;
    bool windowed;
};

TEST(RenderConfig, ReadsTinyFiles)
{
    // The long-line case keeps Width at 1280 because the padded second line is dropped whole,
    // while Height=1024 after it is still read. An unusable gamma such as 0, -2 or inf falls back
    // to 1.0, and any Windowed text other than "true", in whatever case, counts as false.
    const tConfigCase cases[] = {
        {"lower-case key", "width=1024\n", 1024, 600, 1.0f, true},
        {"TRUE in capitals", "Windowed=TRUE\n", 800, 600, 1.0f, true},
        {"yes is not true", "Windowed=yes\n", 800, 600, 1.0f, false},
        {"CRLF", "Width=640\r\nHeight=480\r\n", 640, 480, 1.0f, true},
        {"no final newline", "Gamma=1.3\nHeight=768", 800, 768, 1.3f, true},
        {"long line skipped alone", kLongLine, 1280, 1024, 1.0f, true},
        {"blanks around =", "Width = 1024\n", 1024, 600, 1.0f, true},
        {"lone key", "Width\nHeight=700\n", 800, 700, 1.0f, true},
        {"zero gamma", "Gamma=0\n", 800, 600, 1.0f, true},
        {"negative gamma", "Gamma=-2\n", 800, 600, 1.0f, true},
        {"infinite gamma", "Gamma=inf\n", 800, 600, 1.0f, true},
        {"last value wins", "Width=640\nWidth=1600\n", 1600, 600, 1.0f, true},
        {"comment and blank", "--Width=640\n\nWindowed=false\n", 800, 600, 1.0f, false},
    };
    const std::string path = TempPath("config.ini");
    CRenderConfig* config = CRenderConfig::GetInstance();
    // The same singleton loads every case, so Load must first go back to the defaults. Without
    // that, the 1024 read by the first case would still be the width in the second, which expects
    // 800.
    for (const tConfigCase& c : cases) {
        WriteText(path, c.text);
        config->Load(path.c_str());
        EXPECT_EQ(config->GetWidth(), c.width) << c.name;
        EXPECT_EQ(config->GetHeight(), c.height) << c.name;
        EXPECT_FLOAT_EQ(config->GetGamma(), c.gamma) << c.name;
        EXPECT_EQ(config->GetWindowed(), c.windowed) << c.name;
    }
    std::remove(path.c_str());
}

TEST(RenderConfig, DefaultsSaveAsTheCommittedFileAndGammaKeepsItsShortForm)
{
    const std::string path = TempPath("saved.ini");
    CRenderConfig* config = CRenderConfig::GetInstance();
    // A file that cannot be opened leaves the defaults in place, which is how this test gets a
    // known state to save.
    config->Load("/nonexistent/RenderConfig.ini");
    ASSERT_TRUE(config->Save(path.c_str()));
    EXPECT_EQ(ReadText(path), ReadText(MURKHAVEN_SOURCE_DIR "/Resources/Scripts/RenderConfig.ini"));
    config->SetGamma(1.1f);
    ASSERT_TRUE(config->Save(path.c_str()));
    // 1.1f is not exactly 1.1, so printing it with too many digits would give something like
    // 1.10000002. The newlines on both sides of the pattern make such a longer form fail.
    EXPECT_NE(ReadText(path).find("\nGamma=1.1\n"), std::string::npos);
    config->Load(path.c_str());
    EXPECT_FLOAT_EQ(config->GetGamma(), 1.1f);
    std::remove(path.c_str());
}

// Records the mode change through its base class and then reports failure, so a test can see both
// that the renderer was asked and what the configuration does when it says no.
class CRefusingPainter : public CRecordingPainter {
public:
    bool ChangeMode(WindowHandle& window, int width, int height, bool windowed, const tBufferParams& params) override
    {
        CRecordingPainter::ChangeMode(window, width, height, windowed, params);
        return false;
    }
};

TEST(RenderConfig, SetModeTouchesTheRendererOnlyForAChangeAndRestoresARefusal)
{
    CRenderConfig* config = CRenderConfig::GetInstance();
    config->Load("/nonexistent/RenderConfig.ini");
    CRecordingPainter painter;
    // These are the values already in force, so the call returns null and the recorded list holds
    // no ChangeMode.
    EXPECT_EQ(config->SetMode(&painter, 800, 600, true), nullptr);
    EXPECT_TRUE(painter.CallsStartingWith("ChangeMode").empty());

    CRefusingPainter refusing;
    // The refused 1024x768 must not stay in the configuration: after the exception it reads
    // 800x600 windowed again, as before the call.
    EXPECT_THROW(config->SetMode(&refusing, 1024, 768, false), CInvalidRenderMode);
    EXPECT_EQ(refusing.CallsStartingWith("ChangeMode").size(), 1u);
    EXPECT_EQ(config->GetWidth(), 800);
    EXPECT_EQ(config->GetHeight(), 600);
    EXPECT_TRUE(config->GetWindowed());
}

// Flattens the table into one "name:score " string, so that a single comparison covers order,
// names and scores. A space follows the last entry as well, which is why the expected strings end
// in one.
std::string Scores(const CHighScoreTable& table)
{
    std::string out;
    for (int i = 0; i < CHighScoreTable::kNumEntries; ++i)
        out += std::string(table.GetEntry(i).name) + ":" + std::to_string(table.GetEntry(i).score) + " ";
    return out;
}

// A fresh table with the defaults.
CHighScoreTable* FreshTable()
{
    // Deleting the instance makes earlier pointers to the table invalid, so callers must go on
    // with the one returned here.
    CHighScoreTable::DeleteInstance();
    return CHighScoreTable::GetInstance();
}

TEST(HighScoreTable, AddScoreRanksAsTheRulesSay)
{
    struct tCase {
        const char* name;
        std::vector<std::pair<const char*, int>> adds;
        const char* expected;
    };
    const tCase cases[] = {
        {"new name with 0 goes to position 3", {{"Ann", 0}},
         "Varnoth:2000 Varnoth:1000 Ann:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 "},
        {"same name in capitals replaces position 1", {{"VARNOTH", 5000}},
         "Varnoth:5000 Varnoth:1000 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 "},
        {"a worse score of a listed name does nothing", {{"Varnoth", 1500}},
         "Varnoth:2000 Varnoth:1000 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 Varnoth:0 "},
        {"a player at 6 moves up to 2 and nobody drops",
         {{"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 500}, {"E", 1500}},
         "Varnoth:2000 E:1500 Varnoth:1000 A:900 B:800 C:700 D:600 Varnoth:0 Varnoth:0 Varnoth:0 "},
        {"a score equal to position 10 enters, a lower one does not",
         {{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 2}, {"J", 1}},
         "Varnoth:2000 Varnoth:1000 A:9 B:8 C:7 D:6 E:5 F:4 G:3 I:2 "},
    };
    for (const tCase& c : cases) {
        CHighScoreTable* table = FreshTable();
        // The order of the adds matters. E first enters with 500; its 1500 then goes between 2000
        // and 1000 and its old entry is taken out, so only the rows between the two places shift
        // and the zeros at the end stay.
        for (const auto& add : c.adds)
            table->AddScore(add.first, add.second);
        EXPECT_EQ(Scores(*table), c.expected) << c.name;
    }
    CHighScoreTable::DeleteInstance();
}

TEST(HighScoreTable, SavesLoadsAndCapsScoresThatDoNotFit)
{
    const std::string folder = TempPath("save");
    const std::string path = folder + "/scrtable.hsc";
    CHighScoreTable* table = FreshTable();
    table->AddScore("Nine", 9999);
    table->AddScore("Huge", 123456);
    table->AddScore(std::string(40, 'n').c_str(), 5000);
    // Nothing here creates the folder, so Save has to make it.
    ASSERT_TRUE(table->Save(path.c_str()));
    table = FreshTable();
    ASSERT_TRUE(table->Load(path.c_str()));
    EXPECT_TRUE(table->MaySaveAtExit());
    // In memory 123456 ranked above 9999. Both come back as 9999, so the order in the file, not
    // the score, keeps "Huge" first.
    EXPECT_EQ(table->GetEntry(0).score, 9999);  // "Huge" saved at the ceiling
    EXPECT_STREQ(table->GetEntry(0).name, "Huge");
    EXPECT_EQ(table->GetEntry(1).score, 9999);
    // The name of 40 letters comes back with 31.
    EXPECT_EQ(std::string(table->GetEntry(2).name), std::string(31, 'n'));
    std::remove(path.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    rmdir(folder.c_str());
    CHighScoreTable::DeleteInstance();
}

TEST(HighScoreTable, MalformedFilesAreRefusedAndLeftAlone)
{
    CHighScoreTable* table = FreshTable();
    ASSERT_TRUE(table->Load(MURKHAVEN_FIXTURES "/highscores/good.hsc"));
    EXPECT_STREQ(table->GetEntry(0).name, "Ada");
    EXPECT_EQ(table->GetEntry(2).score, -5);
    for (const char* name : {"long-length.hsc", "negative-length.hsc", "no-digits.hsc", "short.hsc"}) {
        const std::string path = std::string(MURKHAVEN_FIXTURES "/highscores/") + name;
        const std::string bytes = ReadText(path);
        table = FreshTable();
        // A refused file must leave the default table untouched and also clear MaySaveAtExit, so
        // that a later save does not overwrite a file that could not be read. The byte comparison
        // shows that Load itself did not rewrite it.
        EXPECT_FALSE(table->Load(path.c_str())) << name;
        EXPECT_FALSE(table->MaySaveAtExit()) << name;
        EXPECT_STREQ(table->GetEntry(0).name, "Varnoth") << name;
        EXPECT_EQ(ReadText(path), bytes) << name;
    }
    table = FreshTable();
    EXPECT_FALSE(table->Load("/nonexistent/scrtable.hsc"));
    // A missing file also makes Load return false, but there is nothing to overwrite, so saving at
    // exit stays allowed.
    EXPECT_TRUE(table->MaySaveAtExit());
    CHighScoreTable::DeleteInstance();
}

TEST(MinimapSettings, StepsStopAtTheirBounds)
{
    struct tCase {
        const char* name;
        void (CMinimapSettings::*step)(int);
        float start;
        int dir;
        float expected;
    };
    // Size moves by 2.5 and zoom by 2. A size of 40 lies above the upper bound of 25: a step left
    // only subtracts and gives 37.5, while a step right is cut back to 25.
    const tCase cases[] = {
        {"size 2.5 left", &CMinimapSettings::StepSize, 2.5f, -1, 2.5f},
        {"size 40 from the file, left", &CMinimapSettings::StepSize, 40.0f, -1, 37.5f},
        {"size 40 from the file, right", &CMinimapSettings::StepSize, 40.0f, 1, 25.0f},
        {"zoom 20 right", &CMinimapSettings::StepZoom, 20, 1, 20},
        {"zoom 2 left", &CMinimapSettings::StepZoom, 2, -1, 2},
        {"zoom 10 right", &CMinimapSettings::StepZoom, 10, 1, 12},
        {"x 97.5 right", &CMinimapSettings::StepLocationX, 97.5f, 1, 97.5f},
        {"y 72.5 right", &CMinimapSettings::StepLocationY, 72.5f, 1, 72.5f},
        {"y 70 right", &CMinimapSettings::StepLocationY, 70, 1, 72.5f},
    };
    for (const tCase& c : cases) {
        CMinimapSettings settings;
        // The start value goes into every field because the step under test is known only as a
        // member pointer. The other fields are not looked at.
        settings.m_fSize = c.start;
        settings.m_nZoom = static_cast<int32_t>(c.start);
        settings.m_Location[0] = settings.m_Location[1] = c.start;
        (settings.*c.step)(c.dir);
        // Picks the field that belongs to the step by comparing member pointers, with y as the
        // remaining case.
        const float got = c.step == &CMinimapSettings::StepSize   ? settings.m_fSize
                          : c.step == &CMinimapSettings::StepZoom ? static_cast<float>(settings.m_nZoom)
                          : c.step == &CMinimapSettings::StepLocationX ? settings.m_Location[0]
                                                                       : settings.m_Location[1];
        EXPECT_FLOAT_EQ(got, c.expected) << c.name;
    }
}

TEST(MinimapSettings, OnlyAWholeFileOfFiniteValuesIsTaken)
{
    const std::string path = TempPath("Minimap.bin");
    CMinimapSettings saved;
    saved.m_Location[0] = 12.5f;
    saved.m_fSize = 40.0f;
    saved.m_nZoom = 6;
    saved.m_bEnabled = false;
    ASSERT_TRUE(saved.Save(path.c_str()));
    EXPECT_EQ(ReadText(path).size(), CMinimapSettings::kFileSize);
    CMinimapSettings loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_FLOAT_EQ(loaded.m_Location[0], 12.5f);
    EXPECT_FLOAT_EQ(loaded.m_fSize, 40.0f);
    EXPECT_EQ(loaded.m_nZoom, 6);
    EXPECT_FALSE(loaded.m_bEnabled);

    const std::string good = ReadText(path);
    std::string nan = good;
    // The length of 4 is needed because the bytes begin with zeros, which would otherwise end the
    // string at once. They form a NaN in a little-endian float.
    nan.replace(12, 4, std::string("\x00\x00\xC0\x7F", 4));
    // One file is too short, one is a byte too long and one has the right size but holds a NaN.
    // Each must be refused whole, so the size keeps its default of 10.
    for (const std::string& bad : {good.substr(0, 20), good + "x", nan}) {
        WriteText(path, bad);
        CMinimapSettings kept;
        EXPECT_FALSE(kept.Load(path.c_str()));
        EXPECT_FLOAT_EQ(kept.m_fSize, 10.0f);
    }
    std::remove(path.c_str());

    CMinimapSettings committed;
    ASSERT_TRUE(committed.Load(MURKHAVEN_SOURCE_DIR "/Resources/Scripts/Minimap.bin"));
    // Comparing the encoded bytes covers all stored fields at once: the file in the data tree has
    // to match a default object.
    EXPECT_EQ(committed.Encode(), CMinimapSettings().Encode());
}

}  // namespace
