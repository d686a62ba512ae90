/*
 * Exercises CAudioSystem directly, with real sounds running in real time on the back end chosen
 * for the process. The fixture opens a system of four channels and writes two tones to disk. A
 * test loads a sound, plays it to get a channel id and then questions the system through that id.
 * Where a sound has to end, the test sleeps past its length and calls Update before it counts
 * channels. Sounds are freed by the test that made them, and the teardown checks that the memory
 * manager's byte count is back where it began.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CAudioSound.h"
#include "CAudioSystem.h"
#include "CLog.h"
#include "SoundTestFiles.h"
#include "core/MemManager.h"

using namespace PYX;

namespace {

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before Open, so the comparison in TearDown covers the system itself as well as the
        // sounds a test loads.
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        m_pSystem = CAudioSystem::Open(4);
        ASSERT_NE(m_pSystem, nullptr);
        m_Tone = soundtest::TempPath("tone.wav");
        // One second is long enough that the tone is still running when a test checks it without
        // sleeping.
        soundtest::WriteBytes(m_Tone, soundtest::ToneWav(440.0, 1.0, 0.5));
        m_Blip = soundtest::TempPath("blip.wav");
        // 50 ms, against sleeps of 0.3 s in the tests that use it, which leaves a wide margin for
        // the device's latency.
        soundtest::WriteBytes(m_Blip, soundtest::ToneWav(440.0, 0.05, 0.5));
    }

    void TearDown() override
    {
        // This may be a second system: two tests delete the fixture's own and store a replacement
        // in m_pSystem. Whatever is stored here has to go before the bytes are compared.
        CMemManager::GetInstance()->DeleteObject(m_pSystem);
        std::remove(m_Tone.c_str());
        std::remove(m_Blip.c_str());
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes) << "the layer leaked";
    }

    // A failed load is recorded but null is still returned, so a test that goes on to dereference
    // the sound has to assert on it first.
    CAudioSound* Load(const std::string& path, unsigned flags)
    {
        CAudioSound* sound = m_pSystem->CreateSound(path.c_str(), flags);
        EXPECT_NE(sound, nullptr) << path;
        return sound;
    }

    void Free(CAudioSound* sound) { CMemManager::GetInstance()->DeleteObject(sound); }

    unsigned m_nBytes = 0;
    CAudioSystem* m_pSystem = nullptr;
    std::string m_Tone;
    std::string m_Blip;
};

TEST_F(AudioSystemTest, OldIdOfARecycledChannelReachesNothing)
{
    // With a single channel the second play has no choice but to take the first one's place. The
    // four channels of the fixture would hide that.
    CMemManager::GetInstance()->DeleteObject(m_pSystem);
    m_pSystem = CAudioSystem::Open(1);
    ASSERT_NE(m_pSystem, nullptr);
    CAudioSound* sound = Load(m_Tone, AUDIO_SAMPLE);
    const tChannelId first = m_pSystem->PlaySound(sound, false);
    const tChannelId second = m_pSystem->PlaySound(sound, true);  // takes the only channel over
    // Both ids name the same slot, yet the first is dead and the second alive. An id must
    // therefore carry more than its index for the system to tell them apart.
    ASSERT_EQ(first.index, second.index);
    EXPECT_FALSE(m_pSystem->IsPlaying(first));

    // Each of these calls would leave a trace on the second sound if the old id still reached it:
    // it would be running, at volume 0.1, or stopped. The three checks below look for those traces
    // in turn.
    m_pSystem->SetPaused(first, false);
    m_pSystem->SetVolume(first, 0.1f);
    m_pSystem->Stop(first);
    EXPECT_TRUE(m_pSystem->IsPlaying(second));
    EXPECT_TRUE(m_pSystem->GetPaused(second));
    EXPECT_FLOAT_EQ(m_pSystem->GetVolume(second), 1.0f);

    m_pSystem->Stop(second);
    EXPECT_FALSE(m_pSystem->IsPlaying(second));
    // The same rule after an explicit stop instead of a takeover: stopping `second` again must not
    // touch the sound that now has its channel.
    const tChannelId third = m_pSystem->PlaySound(sound, true);
    m_pSystem->Stop(second);
    EXPECT_TRUE(m_pSystem->IsPlaying(third));
    Free(sound);
}

TEST_F(AudioSystemTest, PausedAndNeverStartedChannelsStillPlayUntilTheyEnd)
{
    CAudioSound* sound = Load(m_Blip, AUDIO_SAMPLE);
    // Sets up the three states to be told apart: never started, started and then paused, and
    // running. Only the running one can reach its end during the sleep, so the other two must
    // survive the Update.
    const tChannelId waiting = m_pSystem->PlaySound(sound, true);
    const tChannelId paused = m_pSystem->PlaySound(sound, false);
    m_pSystem->SetPaused(paused, true);
    const tChannelId running = m_pSystem->PlaySound(sound, false);
    Sleep(0.3);
    m_pSystem->Update();
    EXPECT_TRUE(m_pSystem->IsPlaying(waiting));
    EXPECT_TRUE(m_pSystem->IsPlaying(paused));
    EXPECT_FALSE(m_pSystem->IsPlaying(running));

    // Each has at most 0.05 s left to play, so the second sleep outlasts both and the count falls
    // to zero.
    m_pSystem->SetPaused(waiting, false);
    m_pSystem->SetPaused(paused, false);
    Sleep(0.3);
    m_pSystem->Update();
    EXPECT_FALSE(m_pSystem->IsPlaying(waiting));
    EXPECT_FALSE(m_pSystem->IsPlaying(paused));
    EXPECT_EQ(m_pSystem->GetPlayingCount(), 0);
    Free(sound);
}

TEST_F(AudioSystemTest, PausingASoundThatHasEndedDoesNotRevive)
{
    // The sound ends between two updates; a pause in that gap (the game opening its
    // pause menu) must neither keep the channel nor let the unpause replay the sound.
    CAudioSound* sound = Load(m_Blip, AUDIO_SAMPLE);
    const tChannelId ended = m_pSystem->PlaySound(sound, false);
    Sleep(0.3);
    m_pSystem->SetPaused(ended, true);
    // Asked before Update runs, so the answer may not depend on Update having collected the
    // channel first.
    EXPECT_FALSE(m_pSystem->IsPlaying(ended));
    m_pSystem->Update();
    EXPECT_EQ(m_pSystem->GetPlayingCount(), 0);
    m_pSystem->SetPaused(ended, false);
    EXPECT_FALSE(m_pSystem->IsPlaying(ended));
    Free(sound);
}

TEST_F(AudioSystemTest, WhenEveryChannelIsTakenTheOldestGoes)
{
    // All sounds are started paused, so no channel comes free by itself. Four plays fill the four
    // channels, the fifth must take the slot of ids[0], and ids[1] to ids[3] stay untouched.
    CAudioSound* sound = Load(m_Tone, AUDIO_SAMPLE);
    tChannelId ids[4];
    for (tChannelId& id : ids)
        id = m_pSystem->PlaySound(sound, true);
    const tChannelId extra = m_pSystem->PlaySound(sound, true);
    EXPECT_EQ(extra.index, ids[0].index);
    EXPECT_FALSE(m_pSystem->IsPlaying(ids[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(m_pSystem->IsPlaying(ids[i]));
    Free(sound);
}

TEST_F(AudioSystemTest, RefusesFilesThatAreNoSoundAndNamesThemInTheLog)
{
    const std::string text = soundtest::TempPath("notes.wav");
    // 200 letters under a .wav name: the file opens and has a plausible size, but lacks the RIFF
    // header.
    soundtest::WriteBytes(text, std::vector<unsigned char>(200, 'x'));
    std::vector<unsigned char> truncated = soundtest::ToneWav(440.0, 0.1, 0.5);
    // ToneWav writes a 44-byte header, with the format fields in bytes 20 to 35. A cut at 30
    // leaves a valid start and breaks off in the middle of those fields.
    truncated.resize(30);
    const std::string cut = soundtest::TempPath("cut.wav");
    soundtest::WriteBytes(cut, truncated);
    const std::string missing = soundtest::TempPath("missing.ogg");

    for (const std::string& path : {text, cut, missing}) {
        // Samples and streams are both tried, so that either way of loading has to refuse the file
        // and log its path.
        for (unsigned flags : {unsigned(AUDIO_SAMPLE), unsigned(AUDIO_STREAM | AUDIO_3D)}) {
            EXPECT_EQ(m_pSystem->CreateSound(path.c_str(), flags), nullptr) << path;
            EXPECT_NE(CLog::GetInstance()->GetText(1).find(path), std::string::npos) << path;
        }
    }
    EXPECT_EQ(m_pSystem->CreateStreamFromMemory(truncated.data(), static_cast<unsigned>(truncated.size()), 0), nullptr);
    // A null sound is an accepted argument: it yields an invalid id instead of a channel.
    EXPECT_EQ(m_pSystem->PlaySound(nullptr, false).IsValid(), false);
    std::remove(text.c_str());
    std::remove(cut.c_str());
}

TEST_F(AudioSystemTest, StreamsFromMemoryPlayTheFileImage)
{
    // The vector lives until after Free, so the test does not depend on whether the stream copies
    // the bytes. Two channels are used so that GetChannels has something other than mono to
    // report.
    const std::vector<unsigned char> image = soundtest::ToneWav(440.0, 0.05, 0.5, 2);
    CAudioSound* sound = m_pSystem->CreateStreamFromMemory(image.data(), static_cast<unsigned>(image.size()), 0);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsStream());
    EXPECT_EQ(sound->GetChannels(), 2);
    const tChannelId id = m_pSystem->PlaySound(sound, false);
    EXPECT_TRUE(m_pSystem->IsPlaying(id));
    Sleep(0.3);
    m_pSystem->Update();
    EXPECT_FALSE(m_pSystem->IsPlaying(id));
    Free(sound);
}

TEST_F(AudioSystemTest, ReleasingASoundStopsItsChannels)
{
    CAudioSound* sound = Load(m_Tone, AUDIO_STREAM);
    const tChannelId id = m_pSystem->PlaySound(sound, false);
    EXPECT_TRUE(m_pSystem->IsPlaying(id));
    // The tone has most of its second left and no Update follows, so the channel can only be gone
    // because releasing the sound stopped it at once.
    Free(sound);
    EXPECT_FALSE(m_pSystem->IsPlaying(id));
    EXPECT_EQ(m_pSystem->GetPlayingCount(), 0);
}

TEST_F(AudioSystemTest, SoundsOutliveTheirSystemWithoutPlaying)
{
    CAudioSound* sample = Load(m_Tone, AUDIO_SAMPLE);
    CAudioSound* stream = Load(m_Tone, AUDIO_STREAM);
    m_pSystem->PlaySound(sample, false);
    // The system goes while one of its sounds is playing and both still exist. They remain valid
    // objects that can be passed around and freed, but the next system must answer a play with an
    // invalid id.
    CMemManager::GetInstance()->DeleteObject(m_pSystem);
    m_pSystem = CAudioSystem::Open(4);
    ASSERT_NE(m_pSystem, nullptr);
    EXPECT_FALSE(m_pSystem->PlaySound(sample, false).IsValid());
    Free(sample);
    Free(stream);
}

TEST_F(AudioSystemTest, LoadsEverySoundAndTuneOfTheGame)
{
    const std::string dir = std::string(MURKHAVEN_SOURCE_DIR) + "/Resources/Audio/";
    for (const char* name : {"MenuConfirm.wav", "MenuCycle.wav"})
        Free(Load(dir + name, AUDIO_SAMPLE));
    for (const char* name : {"playerHurt.wav", "PlayerDeath1.wav", "Cast3 (Orlen).wav"}) {
        CAudioSound* sound = Load(dir + name, AUDIO_SAMPLE | AUDIO_3D);
        ASSERT_NE(sound, nullptr);
        // OpenAL places only mono sounds in space, so a stereo file here would load and then
        // ignore its position.
        EXPECT_EQ(sound->GetChannels(), 1) << name;
        Free(sound);
    }
    for (const char* name : {"story.mp3", "title.mp3", "charselect.mp3", "dead.mp3", "level1.mp3", "level2.mp3",
                             "level3.mp3", "level4.mp3", "shop.ogg"}) {
        CAudioSound* sound = Load(dir + name, AUDIO_STREAM);
        ASSERT_NE(sound, nullptr);
        // Playing through one Update makes the decoder deliver sound, which merely opening the
        // file would not prove. The stream is then freed while it plays.
        const tChannelId id = m_pSystem->PlaySound(sound, false);
        m_pSystem->Update();
        EXPECT_TRUE(m_pSystem->IsPlaying(id)) << name;
        Free(sound);
    }
    // The data tree names files in any case and with "\\" separators.
    CAudioSound* sound = Load("resources\\AUDIO\\menucycle.WAV", AUDIO_STREAM);
    // The name has to lead to Resources/Audio/MenuCycle.wav, which was loaded above under its
    // exact spelling.
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(m_pSystem->IsPlaying(m_pSystem->PlaySound(sound, false)));
    Free(sound);
}

// Stands outside the fixture, whose SetUp would fail without a device. The statement runs in a
// child process, so the changed environment and the exit do not affect the other tests.
TEST(AudioSystemWithoutDevice, RunsSilentAndSaysSoOnce)
{
    // The threadsafe style starts the program afresh for the child, so no device has been opened
    // there. The driver name must be set before the first Open, and it replaces the null back end
    // that the program picks at start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if both Open calls gave null and the message occurs once. The
    // second search starts one character after the first hit, so finding anything there means the
    // message was repeated.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            const bool bSilent = CAudioSystem::Open(8) == nullptr && CAudioSystem::Open(8) == nullptr;
            const std::string log = CLog::GetInstance()->GetText(1);
            const size_t first = log.find("No audio device");
            const bool bOnce = first != std::string::npos && log.find("No audio device", first + 1) == std::string::npos;
            std::exit(bSilent && bOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
