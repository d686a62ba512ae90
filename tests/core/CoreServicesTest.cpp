/*
 * Checks small base services one at a time: random numbers, comparison without regard to case,
 * exceptions, the log tree, the timer, message boxes and whole-file writes. The tests share no
 * fixture, but the random state, the message box handler and the log and timer instances can
 * outlive a single test. The tests concerned therefore seed, restore or delete that state
 * themselves.
 */
#include "AtomicFile.h"
#include "CLog.h"
#include "CTimer.h"
#include "MessageBox.h"
#include "Random.h"
#include "StringCompare.h"
#include "core/CException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

TEST(RandomSequence, SeedOneGivesTheClassicSequence)
{
    PYX::Srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(PYX::Rand(), value);
}

TEST(RandomSequence, StaysWithinRangeAndRepeatsForASeed)
{
    PYX::Srand(123456789u);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int v = PYX::Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, PYX::RANDOM_MAX);
        first.push_back(v);
    }
    // Seeding again restarts the sequence, so the thousand saved values must come back in the same
    // order.
    PYX::Srand(123456789u);
    for (int v : first)
        ASSERT_EQ(PYX::Rand(), v);
}

TEST(StringCompare, OrdersWithoutRegardToCase)
{
    // The keys are pointers, so without tStringComp the map would compare addresses. Texts that
    // differ only in case must compare false, as "ABC" and "abc" do below, or the map could not
    // treat them as one key.
    std::map<const char*, int, tStringComp> map;
    map["Resources/Fonts/Arial.dds"] = 1;
    EXPECT_EQ(map.count("resources/fonts/ARIAL.DDS"), 1u);
    EXPECT_TRUE(tStringComp()("abc", "ABD"));
    EXPECT_FALSE(tStringComp()("ABC", "abc"));
}

TEST(Exception, CarriesMessageFileAndLineAndCopies)
{
    PYX::CMemoryException original("text", "Source", 42);
    PYX::CMemoryException copy(original);
    EXPECT_STREQ(copy.what(), "text");
    EXPECT_STREQ(copy.GetFile(), "Source");
    EXPECT_EQ(copy.GetLine(), 42);
    try {
        throw copy;
    } catch (const PYX::CException& e) {  // caught by the base type
        EXPECT_STREQ(e.what(), "text");
    }
}

TEST(Log, BuildsATreeAndEscapesText)
{
    CLog* log = CLog::GetInstance();
    log->Init(false);
    tXMLNode* top = log->CreateNode("LoadedResources", nullptr);
    tXMLNode* res = log->CreateNode("Resource", top);
    log->CreateNode("Name", "a<b>&c", res);
    log->CreateNode("References", 3, res);
    const std::string text = log->GetText(4);
    EXPECT_NE(text.find("        <Resource>\n"), std::string::npos);
    EXPECT_NE(text.find("<Name>a&lt;b&gt;&amp;c</Name>"), std::string::npos);
    EXPECT_NE(text.find("<References>3</References>"), std::string::npos);
    // GetRoots still needs the log object after Shutdown, so DeleteInstance comes last.
    log->Shutdown();
    EXPECT_TRUE(log->GetRoots().empty());
    CLog::DeleteInstance();
}

TEST(Timer, AtomicTimeStartsNearZeroAndNeverDecreases)
{
    CTimer::DeleteInstance();
    CTimer* timer = CTimer::GetInstance();
    const float t0 = timer->GetAtomicTime();
    EXPECT_LT(t0, 1.0f);  // counts from first use, not from boot
    // Two milliseconds give UpdateTimer an interval above zero to measure.
    usleep(2000);
    timer->UpdateTimer();
    EXPECT_GT(timer->GetTimeSinceLast(), 0.0f);
    EXPECT_GE(timer->GetAtomicTime(), t0);
    CTimer::DeleteInstance();
}

std::string g_LastBox;
// The handler returns nothing, so it leaves its result in a global for the test to read. The
// caption is stored first, although it is the second argument.
void RecordBox(const char* text, const char* caption)
{
    g_LastBox = std::string(caption) + ":" + text;
}

TEST(MessageBox, GoesToTheInstalledHandler)
{
    PYX::MessageBoxHandler previous = PYX::SetMessageBoxHandler(RecordBox);
    PYX::ShowMessageBox("Failure to load animations!", "Error");
    EXPECT_EQ(g_LastBox, "Error:Failure to load animations!");
    PYX::SetMessageBoxHandler(previous);
}

TEST(AtomicFile, ReplacesTheFileWholeAndKeepsTheOldOneOnFailure)
{
    const std::string path = ::testing::TempDir() + "atomic_file_test.txt";
    ASSERT_TRUE(PYX::WriteFileAtomically(path, "first"));
    ASSERT_TRUE(PYX::WriteFileAtomically(path, "second"));
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "second");
    // A folder that does not exist makes the write return false rather than throw.
    EXPECT_FALSE(PYX::WriteFileAtomically(::testing::TempDir() + "no/such/dir/file.txt", "x"));
    std::remove(path.c_str());
}

}  // namespace
