// The movie player over the generated title movies, with the OpenGL renderer under
// Xvfb and the sound manager on OpenAL Soft's null back end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "CAVIFile.h"
#include "CRendererFactory.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "CAudioSystem.h"
#include "CSoundManager.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "ITexture.h"
#include "MovieTestSupport.h"

namespace {

static_assert(!std::is_copy_constructible<CAVIFile>::value, "a movie player has one owner");
static_assert(!std::is_copy_assignable<CAVIFile>::value, "a movie player has one owner");

// The picture is square, which lets ExpectFrame use one pair of coordinates for both columns and
// rows.
constexpr int kSize = 64;

class AVIFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The final 0 keeps a value already set by whoever runs the tests, while the 1 on the next
        // call forces the null sound driver. Both must be in place before the renderer and the
        // sound manager start.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 1);
        CRendererFactory* pFactory = CRendererFactory::GetInstance();
        ASSERT_TRUE(pFactory->Create(1));
        PYX::tWindow* pWindow = nullptr;
        ASSERT_TRUE(pFactory->GetRenderer()->Create(pWindow, nullptr, nullptr, "Murkhaven", kSize, kSize, true,
                                                    tBufferParams()));
        CSoundManager::GetInstance()->Init();
    }
    void TearDown() override
    {
        // The movie is a member and would otherwise be destroyed after TearDown, when the renderer
        // and sound manager behind its texture and soundtrack are gone.
        m_Movie.Destroy();
        // The renderer is missing when SetUp stopped early.
        if (IPainter* pRenderer = CRendererFactory::GetInstance()->GetRenderer())
            pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
        CSoundManager::DeleteInstance();
    }

    // The texture holds frame n of movie k, scaled to kSize × kSize.
    void ExpectFrame(int k, int n)
    {
        ASSERT_NE(m_Movie.GetTexture(), nullptr);
        const uint8_t* pPixels = m_Movie.GetTexture()->GetData();
        const std::array<tBgr, 4> colours = QuadrantColours(k, n);
        // Samples the middle of each quadrant, at 16 and 48, far from the edges that scaling
        // blurs. Quadrant 2 gives column 0 and row 1, which is the point (16, 48).
        const int xs[2] = {kSize / 4, 3 * kSize / 4};
        for (int q = 0; q < 4; ++q) {
            const tBgr got = PixelAt(pPixels, kSize, kSize, xs[q % 2], xs[q / 2]);
            EXPECT_TRUE(Near(got, colours[q], 2)) << "frame " << n << " quadrant " << q;
        }
    }

    // Marks the texture so that a redraw shows.
    void Scribble() { const_cast<ITexture*>(m_Movie.GetTexture())->SetDataValue(0, 77); }
    // Holds as long as nothing has been drawn since Scribble. It can tell only if the drawn
    // frame's first byte is not itself 77.
    bool Scribbled() const { return m_Movie.GetTexture()->GetDataValue(0) == 77; }

    CAVIFile m_Movie;
};

TEST_F(AVIFile, FirstUpdateOfARunCountsNoTime)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(1).c_str(), true, false, kSize, kSize));
    EXPECT_EQ(m_Movie.GetTexture()->GetWidth(), unsigned(kSize));
    EXPECT_EQ(m_Movie.GetTexture()->GetFormat(), unsigned(IMAGE_FORMAT_BGR));
    EXPECT_EQ(m_Movie.GetFrameCount(), 75u);
    EXPECT_FLOAT_EQ(m_Movie.GetFrameDuration(), 0.04f);
    ExpectFrame(1, 0);
    // Five seconds is more than the whole movie of 75 * 0.04 = 3 seconds, yet the picture stays at
    // frame 0. Time spent loading before the first update is thus not charged to the movie.
    EXPECT_TRUE(m_Movie.Update(5.0f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 0u);
    EXPECT_FLOAT_EQ(m_Movie.GetElapsed(), 0.0f);
    ExpectFrame(1, 0);
}

TEST_F(AVIFile, ShowsTheFrameThatElapsedTimeHasReachedAndNoMore)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(1).c_str(), true, false, kSize, kSize));
    // Uses up the first update, which counts no time, so that the following steps do count.
    m_Movie.Update(0.0f);
    // 0.1 / 0.04 = 2.5, so frame 2 is showing.
    EXPECT_TRUE(m_Movie.Update(0.1f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 2u);
    ExpectFrame(1, 2);
    Scribble();
    // These two steps bring the total to about 0.12, right at the edge of frame 3. Frame 2 must
    // still be current, and the surviving mark shows that it was not drawn again.
    EXPECT_TRUE(m_Movie.Update(0.01f));
    EXPECT_TRUE(m_Movie.Update(0.01f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 2u);
    EXPECT_TRUE(Scribbled());
    // The total is now about 0.62, and 0.62 / 0.04 = 15.5. The player goes straight to frame 15
    // and does not show the ones between.
    EXPECT_TRUE(m_Movie.Update(0.5f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 15u);
    ExpectFrame(1, 15);
}

TEST_F(AVIFile, EndOfTheMovieRewindsAndKeepsTheLastFrameUntilFrameOne)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(1).c_str(), true, false, kSize, kSize));
    m_Movie.Update(0.0f);
    // 2.99 / 0.04 = 74.75, which is the last frame, number 74.
    EXPECT_TRUE(m_Movie.Update(2.99f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 74u);
    ExpectFrame(1, 74);
    // The total of 3.01 passes the end at 3.0. Update reports this with false and has already
    // rewound.
    EXPECT_FALSE(m_Movie.Update(0.02f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 0u);
    EXPECT_FLOAT_EQ(m_Movie.GetElapsed(), 0.0f);
    // The first update after a rewind counts no time either, so the full second is ignored and the
    // old picture stays up.
    EXPECT_TRUE(m_Movie.Update(1.0f));
    ExpectFrame(1, 74);
    // 0.05 / 0.04 = 1.25 makes frame 1 due, and only now does the texture change. Frame 0 is not
    // shown again after the rewind.
    EXPECT_TRUE(m_Movie.Update(0.05f));
    ExpectFrame(1, 1);
}

TEST_F(AVIFile, StallLongerThanTheMovieEndsIt)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(1).c_str(), true, false, kSize, kSize));
    m_Movie.Update(0.0f);
    // So large a step would not fit an integer count of milliseconds. It must simply end the
    // movie, with no wrap back into the middle.
    EXPECT_FALSE(m_Movie.Update(1e30f));
    EXPECT_EQ(m_Movie.GetCurrentFrame(), 0u);
    EXPECT_FLOAT_EQ(m_Movie.GetElapsed(), 0.0f);
}

// A one-frame movie whose stream header claims 100000 frames per second.
std::string WriteSubMillisecondMovie()
{
    const std::string path = testing::TempDir() + "/TooFast.avi";
    // Needs the ffmpeg program on the path. Failures in this function come back as an empty
    // string, which the caller asserts against.
    if (std::system(("ffmpeg -y -loglevel error -f lavfi -i color=s=16x16:r=10 -frames:v 1 -c:v ffv1 "
                     "-pix_fmt bgr0 " + path).c_str()) != 0)
        return "";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string file(bytes.begin(), bytes.end());
    const size_t header = file.find("strh");
    // The two fields take bytes 28 to 35 after the tag, so the file must reach at least header +
    // 36.
    if (header == std::string::npos || header + 36 > bytes.size())
        return "";
    // The stream header's scale and rate follow its type, handler, flags, priority,
    // language and initial frames.
    const uint32_t fields[2] = {1, 100000};
    for (int f = 0; f < 2; ++f) {
        // AVI stores numbers with the lowest byte first: 100000 is 0x000186A0 and is written as A0
        // 86 01 00.
        for (int b = 0; b < 4; ++b)
            bytes[header + 28 + 4 * f + b] = static_cast<char>((fields[f] >> (8 * b)) & 0xFF);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(AVIFile, RefusesAMovieTooShortToTime)
{
    const std::string path = WriteSubMillisecondMovie();
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(m_Movie.Create(path.c_str(), true, false, kSize, kSize));
    EXPECT_EQ(m_Movie.GetTexture(), nullptr);
    // After a refused Create the player must behave as if it were empty.
    EXPECT_FALSE(m_Movie.Update(1.0f));
}

TEST_F(AVIFile, SoundtrackIsLoadedAndStartsPausedWithTheMovie)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(1).c_str(), true, true, kSize, kSize));
    const std::vector<CSoundAttributes*>& playing = CSoundManager::GetInstance()->GetPlaying();
    ASSERT_EQ(playing.size(), 1u);
    const CSound* pSound = playing[0]->GetSound();
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetKind(), CSound::KIND_MEMORY_STREAM);
    EXPECT_NE(pSound->GetFMODSound(), nullptr);
    PYX::CAudioSystem* pSystem = CSoundManager::GetInstance()->GetSystem();
    ASSERT_NE(pSystem, nullptr);
    // Create starts the sound paused, and the first Update releases it, so picture and sound begin
    // together.
    EXPECT_TRUE(pSystem->GetPaused(playing[0]->GetChannel()));
    EXPECT_TRUE(m_Movie.Update(0.0f));
    EXPECT_FALSE(pSystem->GetPaused(playing[0]->GetChannel()));

    // A rewind starts the sound again, paused until the next run begins.
    m_Movie.Reset();
    // Lets the manager deal with the sound that Reset stopped; after that only the new one is
    // listed.
    CSoundManager::GetInstance()->Update();
    const std::vector<CSoundAttributes*>& restarted = CSoundManager::GetInstance()->GetPlaying();
    ASSERT_EQ(restarted.size(), 1u);
    EXPECT_TRUE(pSystem->GetPaused(restarted[0]->GetChannel()));
    // This first update of the new run counts no time, but it does release the sound.
    m_Movie.Update(0.3f);
    EXPECT_FALSE(pSystem->GetPaused(restarted[0]->GetChannel()));
}

// Runs the sound manager's frames until no sound plays any more; false after five seconds.
bool WaitUntilNothingPlays()
{
    for (int i = 0; i < 500; ++i) {
        CSoundManager::GetInstance()->Update();
        if (CSoundManager::GetInstance()->GetPlaying().empty())
            return true;
        // The sound plays in real time, so the loop has to wait; 500 rounds of 10 milliseconds
        // make the five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Once its short soundtrack has ended, the movie's handle may be handed out to another
// sound: rewinding or destroying the movie must leave that sound alone.
TEST_F(AVIFile, SoundtrackThatEndedBeforeThePictureLeavesTheNextSoundAlone)
{
    // The process ID keeps test programs running at the same time from writing the same files.
    const std::string stem = testing::TempDir() + "/ShortSoundtrack" + std::to_string(getpid());
    const std::string movie = stem + ".avi";
    const std::string loop = stem + ".wav";
    // Makes a two-second picture with a soundtrack of 0.1 seconds, and a separate half-second
    // sound for the menu.
    ASSERT_EQ(std::system(("ffmpeg -y -loglevel error -f lavfi -i color=s=16x16:r=10:d=2 -f lavfi "
                           "-i sine=frequency=440:sample_rate=22050:duration=0.1 -c:v ffv1 -pix_fmt bgr0 "
                           "-c:a pcm_s16le " + movie + " && ffmpeg -y -loglevel error -f lavfi "
                           "-i sine=frequency=220:sample_rate=22050:duration=0.5 " + loop).c_str()), 0);
    ASSERT_TRUE(m_Movie.Create(movie.c_str(), true, true, kSize, kSize));
    CSoundManager* pManager = CSoundManager::GetInstance();
    const CSoundAttributes* pTrack = pManager->GetPlaying().at(0);
    EXPECT_TRUE(m_Movie.Update(0.0f));
    ASSERT_TRUE(WaitUntilNothingPlays());
    EXPECT_TRUE(m_Movie.Update(0.5f)) << "the picture outlasts its soundtrack";

    CSound menuSound;
    ASSERT_TRUE(menuSound.Create(loop.c_str(), CSound::KIND_2D_SAMPLE, 0));
    CSoundAttributes* pMenu = pManager->PlayFMODSound(&menuSound, true, true, false, false, 0, 0, 0, 10, 500);
    // The same address as the ended soundtrack. Without this reuse the checks below would prove
    // nothing, as the movie's old handle would not point at the menu sound.
    ASSERT_EQ(pMenu, pTrack) << "the ended soundtrack's handle is reused";
    PYX::CAudioSystem* pSystem = pManager->GetSystem();
    // The manager is updated first, so that a stop ordered by the call just made has taken effect
    // before the menu sound is examined.
    const auto expectMenuPlays = [&](const char* after) {
        pManager->Update();
        EXPECT_TRUE(pSystem->IsPlaying(pMenu->GetChannel())) << after;
        EXPECT_FALSE(pSystem->GetPaused(pMenu->GetChannel())) << after;
    };

    m_Movie.Reset();
    expectMenuPlays("Reset");
    // The menu sound and the movie's restarted soundtrack.
    EXPECT_EQ(pManager->GetPlaying().size(), 2u) << "the next run has its soundtrack again";
    m_Movie.Destroy();
    expectMenuPlays("Destroy");
    EXPECT_EQ(pManager->GetPlaying().size(), 1u);

    // The sound object is a local still in use by the manager, so playback is stopped and
    // processed before the object is destroyed.
    pManager->StopSound(pMenu);
    pManager->Update();
    menuSound.Destroy();
    std::remove(movie.c_str());
    std::remove(loop.c_str());
}

TEST_F(AVIFile, SoundOnlyPlayerHasNoPicture)
{
    ASSERT_TRUE(m_Movie.Create(MoviePath(3).c_str(), false, true, kSize, kSize));
    EXPECT_EQ(m_Movie.GetTexture(), nullptr);
    // Without a picture Update returns false from the start, but the soundtrack stays in the
    // playing list.
    EXPECT_FALSE(m_Movie.Update(0.0f));
    EXPECT_FALSE(m_Movie.Update(1.0f));
    EXPECT_EQ(CSoundManager::GetInstance()->GetPlaying().size(), 1u);
}

TEST_F(AVIFile, RefusesWhatCannotBePlayedAndKeepsNothing)
{
    const std::string folder = testing::TempDir();
    const std::string empty = folder + "/NoFrames.avi";
    ASSERT_EQ(std::system(("ffmpeg -y -loglevel error -f lavfi -i color=s=16x16:r=10:d=0.01 -frames:v 0 "
                           "-c:v ffv1 -pix_fmt bgr0 " + empty).c_str()), 0);
    // A container without frames, a file that is not a movie, a path that does not exist, and a
    // name of 300 characters, longer than common file systems allow.
    const std::string cases[] = {empty, MURKHAVEN_SOURCE_DIR "/Resources/Scripts/DefaultBindings.joy",
                                 folder + "/Missing.avi", std::string(300, 'a')};
    for (const std::string& path : cases) {
        EXPECT_FALSE(m_Movie.Create(path.c_str(), true, false, kSize, kSize)) << path;
        EXPECT_EQ(m_Movie.GetTexture(), nullptr);
        // The path is cleared as well, so a failed Create leaves no trace of the attempted file.
        EXPECT_STREQ(m_Movie.GetPath(), "");
        EXPECT_FALSE(m_Movie.Update(1.0f));
    }
    // A movie without a soundtrack fails when its sound is asked for.
    EXPECT_FALSE(m_Movie.Create(MoviePath(2).c_str(), true, true, kSize, kSize));
    EXPECT_EQ(m_Movie.GetTexture(), nullptr);

    // The same movie opens once no sound is asked for, so the refusal above was about the
    // soundtrack alone.
    ASSERT_TRUE(m_Movie.Create(MoviePath(2).c_str(), true, false, kSize, kSize));
    m_Movie.Destroy();
    EXPECT_EQ(m_Movie.GetTexture(), nullptr);
    EXPECT_FALSE(m_Movie.Update(1.0f));
    EXPECT_EQ(m_Movie.GetFrameCount(), 0u);
}

}  // namespace
