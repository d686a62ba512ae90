/*
 * Listens to what the sound manager really mixes. OpenAL Soft is pointed at its wave back end
 * before any test runs, so the output lands in a WAV file. Record runs a frame loop against the
 * clock on a new device, closes it and reads that file back; the tests compare loudness between
 * runs, time windows or the left and right channels. Since the timing is real, the checks use
 * thresholds and ratios instead of exact values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "CAudioSystem.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"
#include "SoundTestFiles.h"

namespace {

const std::string& OutputPath()
{
    // A local static, because the initialiser of kWaveBackend already needs the path while the
    // file's globals are being set up.
    static const std::string path = soundtest::TempPath("mix.wav");
    return path;
}

// Before any device opens: the wave back end, 16-bit stereo at 44.1 kHz, into a file
// of this process's own.
bool UseWaveBackend()
{
    const std::string conf = soundtest::TempPath("alsoft.conf");
    const std::string text = "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                             "[wave]\nfile = " + OutputPath() + "\n";
    soundtest::WriteBytes(conf, std::vector<unsigned char>(text.begin(), text.end()));
    // The second variable is set only if the first succeeded, and true means that both are in
    // place.
    return setenv("ALSOFT_CONF", conf.c_str(), 1) == 0 && setenv("ALSOFT_DRIVERS", "wave", 1) == 0;
}

// Initialised at program start, which puts the environment in place before a test can open a
// device. SetUp asserts the result.
const bool kWaveBackend = UseWaveBackend();

using tClock = std::chrono::steady_clock;

// Runs the game's frame loop for `seconds` on a fresh device; `frame` is called
// with the seconds since the device opened. Returns what was mixed.
soundtest::tRecording Record(double seconds, const std::function<void(double)>& frame)
{
    // The previous run deleted the manager, so this one starts with its own state; volumes or
    // listener settings from an earlier recording do not carry over.
    CSoundManager* manager = CSoundManager::GetInstance();
    manager->Init();
    EXPECT_NE(manager->GetSystem(), nullptr);
    const tClock::time_point start = tClock::now();
    for (;;) {
        const double now = std::chrono::duration<double>(tClock::now() - start).count();
        if (now > seconds)
            break;
        // Called before Update, so that a sound started or moved in this frame is taken up in the
        // same round.
        frame(now);
        manager->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Deleting the manager closes the device, and only then is the WAV file complete. Reading it
    // any earlier could find an unfinished header.
    CSoundManager::DeleteInstance();
    soundtest::tRecording recording = soundtest::ReadWav(OutputPath());
    EXPECT_EQ(recording.rate, 44100);
    // Also backs up the tests for silence, since Rms gives 0 for an empty recording. A run of 0.6
    // s must have produced more than 0.3 s.
    EXPECT_GT(recording.Seconds(), seconds * 0.5) << "the wave back end wrote too little";
    return recording;
}

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kWaveBackend);
        m_Tone = soundtest::TempPath("tone.wav");
        // Shorter than the 0.6 s that PlayOnceMix records, so the whole tone fits into the mix.
        soundtest::WriteBytes(m_Tone, soundtest::ToneWav(440.0, 0.3, 0.5));
    }

    void TearDown() override
    {
        m_Sound.Destroy();
        std::remove(m_Tone.c_str());
        std::remove(OutputPath().c_str());
    }

    // Plays the tone once at the first frame and returns the mix.
    soundtest::tRecording PlayOnceMix(int kind, bool bMusic, float x, float z, const std::function<void()>& before)
    {
        bool bStarted = false;
        return Record(0.6, [&](double) {
            if (bStarted)
                return;
            bStarted = true;
            // The sound is created inside the first frame because it needs the open device.
            // `before` then runs ahead of the play, so it can set volumes or the listener on the
            // manager that Record has just made.
            EXPECT_TRUE(m_Sound.Create(m_Tone.c_str(), kind, 0));
            if (before)
                before();
            CSoundManager::GetInstance()->PlayFMODSound(&m_Sound, bMusic, false, false, false, x, 0.0f, z, 1.0f,
                                                        500.0f);
        });
    }

    // Measures the whole mix, including the silence after the tone, so the result is meant for
    // comparison with other runs of the same length.
    double PlayOnce(int kind, bool bMusic, float x, float z, const std::function<void()>& before = {})
    {
        const soundtest::tRecording mix = PlayOnceMix(kind, bMusic, x, z, before);
        return mix.Rms(0.0, mix.Seconds());
    }

    std::string m_Tone;
    CSound m_Sound;
};

TEST_F(SoundOutputTest, APlayedSampleIsHeardAndSilenceIsNot)
{
    const soundtest::tRecording quiet = Record(0.3, [](double) {});
    // One step of 16-bit output is about 0.00003, so the limit allows for a few steps of noise at
    // most.
    EXPECT_LT(quiet.Rms(0.0, quiet.Seconds()), 1e-4);
    EXPECT_GT(PlayOnce(CSound::KIND_2D_SAMPLE, false, 0.0f, 0.0f), 0.05);
}

TEST_F(SoundOutputTest, GroupVolumeScalesTheSound)
{
    const double full = PlayOnce(CSound::KIND_2D_SAMPLE, false, 0.0f, 0.0f);
    // The volumes start at 1, so taking off 0.75 leaves a quarter for the effects, and taking off
    // 0.5 leaves half for the music.
    const double effects = PlayOnce(CSound::KIND_2D_SAMPLE, false, 0.0f, 0.0f,
                                    [] { CSoundManager::GetInstance()->DecreaseEffectVolume(0.75f); });
    const double music = PlayOnce(CSound::KIND_2D_STREAM, true, 0.0f, 0.0f,
                                  [] { CSoundManager::GetInstance()->DecreaseMusicVolume(0.5f); });
    // Plays in the music group with the effects turned down to 0. The level has to stay that of
    // the full run.
    const double otherGroup = PlayOnce(CSound::KIND_2D_SAMPLE, true, 0.0f, 0.0f,
                                       [] { CSoundManager::GetInstance()->DecreaseEffectVolume(1.0f); });
    // Guards the ratios below, which would mean nothing if the reference run were silent.
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(effects / full, 0.25, 0.05);
    EXPECT_NEAR(music / full, 0.5, 0.08);
    EXPECT_NEAR(otherGroup / full, 1.0, 0.15) << "the effects volume reached the music group";
}

TEST_F(SoundOutputTest, AFarSourceIsQuieterThanANearOne)
{
    const double near = PlayOnce(CSound::KIND_3D_SAMPLE, false, 0.0f, -2.0f);
    // A hundred times the distance has to cost at least nine tenths of the level. The stream is
    // placed along the other axis, so that both loading kinds and both directions are covered.
    const double far = PlayOnce(CSound::KIND_3D_SAMPLE, false, 0.0f, -200.0f);
    const double farStream = PlayOnce(CSound::KIND_3D_STREAM, false, 200.0f, 0.0f);
    ASSERT_GT(near, 0.02);
    EXPECT_LT(far, near * 0.1);
    EXPECT_LT(farStream, near * 0.1);
}

TEST_F(SoundOutputTest, TheListenerHearsASourceOnTheSideItIsOn)
{
    // Stereo WAV data holds the left sample first in each frame.
    const int kLeft = 0;
    const int kRight = 1;
    auto facing = [](float forwardZ) {
        // Returns a callback because the listener to be turned belongs to a manager that Record
        // has yet to create. The value is captured by copy, as the parameter is gone by the time
        // the callback runs.
        return [forwardZ] { CSoundManager::GetInstance()->GetListener()->SetForward(0.0f, 0.0f, forwardZ); };
    };
    // Facing -z (the default) a source at +x is on the right; facing +z, on the left.
    const soundtest::tRecording ahead = PlayOnceMix(CSound::KIND_3D_SAMPLE, false, 3.0f, 0.0f, facing(-1.0f));
    const soundtest::tRecording turned = PlayOnceMix(CSound::KIND_3D_SAMPLE, false, 3.0f, 0.0f, facing(1.0f));
    EXPECT_GT(ahead.Rms(0.0, ahead.Seconds(), kRight), ahead.Rms(0.0, ahead.Seconds(), kLeft) * 2.0);
    EXPECT_GT(turned.Rms(0.0, turned.Seconds(), kLeft), turned.Rms(0.0, turned.Seconds(), kRight) * 2.0);
}

TEST_F(SoundOutputTest, AnAttachedSourceFollowsTheVectorItWatches)
{
    // Attach takes the addresses of these two, so they are declared outside Record and live until
    // it has closed the device.
    tVector3 position{0.0f, 0.0f, -2.0f};
    tVector3 velocity{};
    CSoundAttributes* playing = nullptr;
    const soundtest::tRecording mix = Record(0.8, [&](double now) {
        if (playing == nullptr) {
            EXPECT_TRUE(m_Sound.Create(m_Tone.c_str(), CSound::KIND_3D_SAMPLE, 0));
            // The second flag makes the sound loop. The tone lasts only 0.3 s and would otherwise
            // be over before the source moves.
            playing = CSoundManager::GetInstance()->PlayFMODSound(&m_Sound, false, true, false, false, 0, 0, 0, 1,
                                                                   500);
            playing->Attach(&position, &velocity);
        } else if (now > 0.35) {
            position.z = -300.0f;  // only the watched vector moves
        }
    });
    // The first window ends before the move at 0.35 s, and the second starts well after it. Both
    // fall while the loop is running, so the difference comes from the distance.
    EXPECT_GT(mix.Rms(0.1, 0.3), mix.Rms(0.6, 0.8) * 5.0);
}

TEST_F(SoundOutputTest, AStoppedChannelFallsSilent)
{
    CSoundAttributes* playing = nullptr;
    const soundtest::tRecording mix = Record(0.9, [&](double now) {
        if (playing == nullptr) {
            EXPECT_TRUE(m_Sound.Create(m_Tone.c_str(), CSound::KIND_2D_SAMPLE, 0));
            playing = CSoundManager::GetInstance()->PlayFMODSound(&m_Sound, false, true, false, false, 0, 0, 0, 10,
                                                                   500);
        } else if (now > 0.4) {
            // Runs again in each later frame with the same handle, so stopping a sound that is
            // already stopped must do no harm. No other sound is played that could have taken the
            // handle over.
            CSoundManager::GetInstance()->StopSound(playing);
        }
    });
    EXPECT_GT(mix.Rms(0.1, 0.35), 0.05) << "the looping sound was not heard";
    // Counted back from the end of the mix, since the recording may be somewhat shorter than the
    // time on the clock.
    EXPECT_LT(mix.Rms(mix.Seconds() - 0.25, mix.Seconds()), 1e-4) << "the stopped sound went on";
}

TEST_F(SoundOutputTest, MusicCarriesOnAfterALongFrame)
{
    const std::string tune = soundtest::TempPath("tune.wav");
    // Six seconds outlast the 3.4 s run, so silence at the end cannot come from the tune being
    // over.
    soundtest::WriteBytes(tune, soundtest::ToneWav(262.0, 6.0, 0.5, 2));
    CSoundAttributes* music = nullptr;
    bool bStalled = false;
    const soundtest::tRecording mix = Record(3.4, [&](double now) {
        if (music == nullptr) {
            EXPECT_TRUE(m_Sound.Create(tune.c_str(), CSound::KIND_2D_STREAM, 0));
            music = CSoundManager::GetInstance()->PlayFMODSound(&m_Sound, true, false, false, false, 0, 0, 0, 10,
                                                                500);
        } else if (now > 0.2 && !bStalled) {
            bStalled = true;  // a level loads: no update for longer than the stream holds
            std::this_thread::sleep_for(std::chrono::milliseconds(2200));
        } else {
            // Holds before the stall as well as after it: running out of data must not be taken
            // for the end of the tune.
            EXPECT_TRUE(CSoundManager::GetInstance()->GetSystem()->IsPlaying(music->GetChannel()));
        }
    });
    // The stall lasts from about 0.2 s to 2.4 s. The last half second of a 3.4 s run begins near
    // 2.9 s, so it contains only sound delivered after the updates resumed.
    EXPECT_GT(mix.Rms(mix.Seconds() - 0.5, mix.Seconds()), 0.05) << "the music stopped after the long frame";
    std::remove(tune.c_str());
}

}  // namespace
