/*
 * Checks how CSoundManager looks after the handles it gives out for playing sounds. A play returns
 * a CSoundAttributes tied to a channel; Update starts queued sounds and moves the handles of ended
 * ones to a free list, from which later plays take them. Because handles are reused, many tests
 * ask whether an old handle, a queued start or a registered holder can still reach a sound it no
 * longer belongs to. The manager is a singleton, so each test deletes it at the end to give the
 * next one a new state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "CAudioSystem.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"
#include "SoundTestFiles.h"
#include "core/MemManager.h"

namespace {

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before GetInstance creates the manager, so the manager's own memory is part of the
        // balance.
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        m_pManager = CSoundManager::GetInstance();
        m_pManager->Init();
        ASSERT_NE(m_pManager->GetSystem(), nullptr);
        m_Long = soundtest::TempPath("long.wav");
        // The tests that play this tone sleep about 0.3 s in total, so at two seconds it does not
        // end by itself.
        soundtest::WriteBytes(m_Long, soundtest::ToneWav(330.0, 2.0, 0.5));
        m_Short = soundtest::TempPath("short.wav");
        soundtest::WriteBytes(m_Short, soundtest::ToneWav(330.0, 0.05, 0.5));
    }

    void TearDown() override
    {
        // The two sounds are members and would outlive TearDown, so they are emptied by hand
        // before the bytes are compared. Destroy is also reached when a test never created one of
        // them.
        m_LongSound.Destroy();
        m_ShortSound.Destroy();
        CSoundManager::DeleteInstance();
        std::remove(m_Long.c_str());
        std::remove(m_Short.c_str());
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes) << "the manager leaked";
    }

    // Plays at the origin as an effect, not as music. With bPaused the sound holds its channel
    // without running; with bDelayed it waits paused until an Update starts it.
    CSoundAttributes* Play(const CSound& sound, bool bPaused = false, bool bDelayed = false)
    {
        return m_pManager->PlayFMODSound(&sound, false, false, bPaused, bDelayed, 0.0f, 0.0f, 0.0f, 10.0f, 500.0f);
    }

    // Hands the manager the address of the caller's pointer. The manager writes to it during the
    // call and again when the sound is over, so the variable must live as long as that link.
    CSoundAttributes* PlayHeld(const CSound& sound, CSoundAttributes*& holder)
    {
        return m_pManager->PlayFMODSound(&sound, false, false, false, false, 0.0f, 0.0f, 0.0f, 10.0f, 500.0f,
                                         &holder);
    }

    // Asks the audio system about the channel, so the answer is the device's state and not
    // something the handle remembers.
    bool IsPaused(const CSoundAttributes* handle) const
    {
        return m_pManager->GetSystem()->GetPaused(handle->GetChannel());
    }

    unsigned m_nBytes = 0;
    CSoundManager* m_pManager = nullptr;
    std::string m_Long;
    std::string m_Short;
    CSound m_LongSound;
    CSound m_ShortSound;
};

TEST_F(SoundManagerTest, CreateReportsWhetherTheSoundLoaded)
{
    CSound sound;
    EXPECT_TRUE(sound.Create(m_Short.c_str(), CSound::KIND_3D_SAMPLE, 0));
    EXPECT_NE(sound.GetFMODSound(), nullptr);
    EXPECT_STREQ(sound.GetFileName(), m_Short.c_str());

    const std::string missing = soundtest::TempPath("missing.wav");
    // Create is called on an object that already holds a sound. The failed load must not leave the
    // earlier sound in place.
    EXPECT_FALSE(sound.Create(missing.c_str(), CSound::KIND_2D_STREAM, 0));
    EXPECT_EQ(sound.GetFMODSound(), nullptr);

    // This kind loads nothing, yet Create returns true and the kind is kept. A true result
    // therefore does not promise a sound; GetFMODSound has to be checked as well.
    EXPECT_TRUE(sound.Create(m_Short.c_str(), 7, 0));
    EXPECT_EQ(sound.GetFMODSound(), nullptr);
    EXPECT_EQ(sound.GetKind(), 7);

    const std::vector<unsigned char> image = soundtest::ToneWav(220.0, 0.1, 0.5);
    // For a memory stream the first argument is the file image instead of a path, and the last one
    // is its length in bytes.
    EXPECT_TRUE(sound.Create(reinterpret_cast<const char*>(image.data()), CSound::KIND_MEMORY_STREAM,
                             static_cast<unsigned>(image.size())));
    EXPECT_STREQ(sound.GetFileName(), m_Short.c_str()) << "a memory stream keeps the name";
    EXPECT_TRUE(sound.Destroy());
    EXPECT_EQ(sound.GetFMODSound(), nullptr);
}

TEST(SoundManagerWithoutDevice, LoadsAndPlaysNothing)
{
    // Init is not called, so there is no audio system behind the manager. Loading must fail,
    // playing must give null and Update must cope with having nothing to drive.
    CSoundManager* manager = CSoundManager::GetInstance();
    CSound sound;
    EXPECT_FALSE(sound.Create("Resources/Audio/MenuCycle.wav", CSound::KIND_2D_SAMPLE, 0));
    EXPECT_EQ(manager->PlayFMODSound(&sound, true, false, false, false, 0, 0, 0, 10, 500), nullptr);
    manager->Update();
    CSoundManager::DeleteInstance();
}

TEST(SoundManagerVolumes, StayWithinZeroAndOne)
{
    CSoundManager* manager = CSoundManager::GetInstance();
    // The first two rows cross a limit: 0.98 + 0.04 = 1.02 is held at 1, and 0.02 - 0.04 = -0.02
    // is held at 0. The last two stay inside the range and must come out unclamped.
    struct tCase {
        float start, step;
        bool bUp;
        float expected;
    } cases[] = {{0.98f, 0.04f, true, 1.0f}, {0.02f, 0.04f, false, 0.0f}, {0.5f, 0.04f, true, 0.54f},
                 {0.5f, 0.04f, false, 0.46f}};
    for (const tCase& c : cases) {
        // Volumes carry over from one row to the next. Taking off the full range brings the volume
        // to 0 whatever it was, and adding c.start then sets the exact starting point.
        manager->DecreaseMusicVolume(1.0f);
        manager->IncreaseMusicVolume(c.start);
        manager->DecreaseEffectVolume(1.0f);
        manager->IncreaseEffectVolume(c.start);
        if (c.bUp) {
            manager->IncreaseMusicVolume(c.step);
            manager->IncreaseEffectVolume(c.step);
        } else {
            manager->DecreaseMusicVolume(c.step);
            manager->DecreaseEffectVolume(c.step);
        }
        EXPECT_FLOAT_EQ(manager->GetMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(manager->GetEffectVolume(), c.expected);
    }
    CSoundManager::DeleteInstance();
}

TEST_F(SoundManagerTest, EndedSoundsHandHandlesBackForReuse)
{
    ASSERT_TRUE(m_ShortSound.Create(m_Short.c_str(), CSound::KIND_2D_SAMPLE, 0));
    std::set<CSoundAttributes*> first;
    for (int i = 0; i < 3; ++i)
        first.insert(Play(m_ShortSound));
    // Three different pointers show that a handle in use is not given out a second time.
    EXPECT_EQ(first.size(), 3u);
    Sleep(0.3);
    m_pManager->Update();
    EXPECT_TRUE(m_pManager->GetPlaying().empty());
    EXPECT_EQ(m_pManager->GetFreeCount(), 3u);

    // Which free handle comes first is left open, so only membership in the first set is checked.
    // Two of the three are taken, which leaves one.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(first.count(Play(m_ShortSound)), 1u) << "a new handle was made while old ones were free";
    EXPECT_EQ(m_pManager->GetFreeCount(), 1u);
    EXPECT_EQ(m_pManager->GetPlaying().size(), 2u);
}

TEST_F(SoundManagerTest, PausedAndWaitingSoundsAreNotRecycled)
{
    ASSERT_TRUE(m_ShortSound.Create(m_Short.c_str(), CSound::KIND_2D_SAMPLE, 0));
    CSoundAttributes* paused = Play(m_ShortSound, true);
    CSoundAttributes* delayed = Play(m_ShortSound, false, true);
    CSoundAttributes* later = Play(m_ShortSound, false, true);
    CSoundAttributes* running = Play(m_ShortSound);
    Sleep(0.3);
    m_pManager->Update();  // starts `later`, the last queued
    const std::vector<CSoundAttributes*>& playing = m_pManager->GetPlaying();
    // The list keeps the order of play and has lost only `running`, whose handle is the free one.
    // `later` began in this very Update and has not had time to end.
    EXPECT_EQ(playing, (std::vector<CSoundAttributes*>{paused, delayed, later}));
    EXPECT_EQ(m_pManager->GetFreeCount(), 1u);
    // One Update starts one queued sound, so the earlier entry is still waiting.
    EXPECT_TRUE(IsPaused(delayed));
    EXPECT_FALSE(IsPaused(later));
    (void)running;
}

TEST_F(SoundManagerTest, DelayedSoundsStartOnePerIntervalLatestFirst)
{
    ASSERT_TRUE(m_LongSound.Create(m_Long.c_str(), CSound::KIND_2D_SAMPLE, 0));
    std::vector<CSoundAttributes*> queued;
    for (int i = 0; i < 10; ++i)
        queued.push_back(Play(m_LongSound, false, true));
    for (int frame = 0; frame < 10; ++frame) {
        // The pause has to be longer than the manager's interval between delayed starts, or an
        // Update would start nothing and the count per frame would slip.
        Sleep(0.03);
        m_pManager->Update();
        // The last queued starts first. After frame 0 sounds 0 to 8 are still paused and 9 runs;
        // after frame 9 the condition is i < 0, so none is paused.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(IsPaused(queued[i]), i < 9 - frame) << "frame " << frame << ", sound " << i;
    }
    EXPECT_EQ(m_pManager->GetDelayedCount(), 0u);
}

TEST_F(SoundManagerTest, ShutdownForgetsQueuedStartsAndLetsSoundsGo)
{
    ASSERT_TRUE(m_LongSound.Create(m_Long.c_str(), CSound::KIND_2D_SAMPLE, 0));
    Play(m_LongSound, false, true);
    m_pManager->Shutdown();
    EXPECT_EQ(m_pManager->GetDelayedCount(), 0u);
    // The device is already closed here, and the sound must still be released without it.
    EXPECT_TRUE(m_LongSound.Destroy());

    // The new device's first channel has the id the queued one had: it must stay paused.
    m_pManager->Init();
    // Loaded again because a sound belongs to the system it was created on and does not play on a
    // later one.
    ASSERT_TRUE(m_LongSound.Create(m_Long.c_str(), CSound::KIND_2D_SAMPLE, 0));
    CSoundAttributes* waiting = Play(m_LongSound, true);
    // Waits past the start interval, so that a queue entry left over from before the shutdown
    // would be due in this Update and would unpause `waiting`.
    Sleep(0.03);
    m_pManager->Update();
    EXPECT_TRUE(IsPaused(waiting));

    CSoundAttributes* stopped = Play(m_LongSound);
    m_pManager->StopSound(stopped);
    m_pManager->Update();
    // `waiting` is paused and keeps its handle, so the stopped sound's is the only one free.
    EXPECT_EQ(m_pManager->GetFreeCount(), 1u);
    // The sound is destroyed while `waiting` still has a channel on it. The last Update has to
    // cope with a handle whose channel has vanished.
    EXPECT_TRUE(m_LongSound.Destroy());
    m_pManager->Update();
}

TEST_F(SoundManagerTest, AnOldHandleCannotStopTheSoundThatTookItsChannel)
{
    ASSERT_TRUE(m_LongSound.Create(m_Long.c_str(), CSound::KIND_2D_SAMPLE, 0));
    std::vector<CSoundAttributes*> handles;
    for (int i = 0; i < CSoundManager::kChannels; ++i)
        handles.push_back(Play(m_LongSound));
    CSoundAttributes* newcomer = Play(m_LongSound);  // takes the first sound's channel over
    // No Update has run since the takeover, so handles[0] has not been recycled and still carries
    // the id of the channel it lost. Stop, Pause and SetVolume through it must reach nothing,
    // which the newcomer's state proves below.
    handles[0]->Stop();
    handles[0]->Pause();
    handles[0]->SetVolume(0.0f);
    m_pManager->Update();
    EXPECT_TRUE(m_pManager->GetSystem()->IsPlaying(newcomer->GetChannel()));
    EXPECT_FALSE(IsPaused(newcomer));
    EXPECT_FLOAT_EQ(m_pManager->GetSystem()->GetVolume(newcomer->GetChannel()), 1.0f);
    EXPECT_EQ(m_pManager->GetFreeCount(), 1u) << "the displaced sound's handle is free again";
}

// An owner that keeps its handle is told when the sound is over, so it never reaches
// the sound that gets the handle next.
TEST_F(SoundManagerTest, TheManagerClearsAHolderWhenItsSoundIsOver)
{
    ASSERT_TRUE(m_ShortSound.Create(m_Short.c_str(), CSound::KIND_2D_SAMPLE, 0));
    ASSERT_TRUE(m_LongSound.Create(m_Long.c_str(), CSound::KIND_2D_SAMPLE, 0));
    CSoundAttributes* ended = nullptr;
    CSoundAttributes* handle = PlayHeld(m_ShortSound, ended);
    EXPECT_EQ(ended, handle);
    Sleep(0.3);
    m_pManager->Update();
    EXPECT_EQ(ended, nullptr) << "the sound ended";
    CSoundAttributes* next = Play(m_LongSound);
    // The new sound got the very same object. An owner that had kept the old pointer would now be
    // controlling this sound, which is why the holder was cleared.
    EXPECT_EQ(next, handle);

    CSoundAttributes* stopped = nullptr;
    PlayHeld(m_LongSound, stopped);
    m_pManager->StopSound(stopped);
    // No Update lies between, so StopSound itself has to clear the holder.
    EXPECT_EQ(stopped, nullptr) << "StopSound";

    // A holder that moves on to a newer sound is linked to that one only: it may go once
    // the newer sound is stopped, though the older one still plays.
    auto movedOn = std::make_unique<CSoundAttributes*>(nullptr);
    CSoundAttributes* older = PlayHeld(m_LongSound, *movedOn);
    CSoundAttributes* newer = PlayHeld(m_LongSound, *movedOn);
    EXPECT_EQ(*movedOn, newer);
    m_pManager->StopSound(*movedOn);
    // The holder is on the heap so that its memory is really gone at this point. If `older` were
    // still linked to it, ending that sound would write through a dangling pointer.
    movedOn.reset();
    older->Stop();
    m_pManager->Update();

    CSoundAttributes* playing = nullptr;
    PlayHeld(m_LongSound, playing);
    m_pManager->Shutdown();
    EXPECT_EQ(playing, nullptr) << "the device closed";
    // Starts out non-null on purpose, so that the clearing can be seen. The old handle serves only
    // as a value and is not dereferenced after the shutdown.
    CSoundAttributes* silent = handle;
    EXPECT_EQ(PlayHeld(m_LongSound, silent), nullptr);
    EXPECT_EQ(silent, nullptr) << "no device";
}

}  // namespace
