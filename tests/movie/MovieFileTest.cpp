// The platform movie reader over the generated title movies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "CMovieFile.h"
#include "MovieTestSupport.h"

using PYX::CMovieFile;

namespace {

// Compares the centre of each quadrant, for pictures whose width and height differ. At 256 by 128
// the points are at 64 and 192 across, and at 32 and 96 down.
void ExpectQuadrants(const std::vector<uint8_t>& pixels, int w, int h, int k, int n, int nTolerance)
{
    const std::array<tBgr, 4> colours = QuadrantColours(k, n);
    const int xs[2] = {w / 4, 3 * w / 4};
    const int ys[2] = {h / 4, 3 * h / 4};
    for (int q = 0; q < 4; ++q) {
        const tBgr got = PixelAt(pixels.data(), w, h, xs[q % 2], ys[q / 2]);
        EXPECT_TRUE(Near(got, colours[q], nTolerance))
            << "frame " << n << " quadrant " << q << ": " << got.b << "," << got.g << "," << got.r << " wanted "
            << colours[q].b << "," << colours[q].g << "," << colours[q].r;
    }
}

TEST(MovieFile, ReportsFramesAndTiming)
{
    CMovieFile movie;
    ASSERT_TRUE(movie.OpenVideo(MoviePath(1).c_str())) << movie.GetError();
    EXPECT_EQ(movie.GetFrameCount(), 75u);
    // Frames are numbered 0 to 74, so 75 asks for the end of the last one: 75 * 40 = 3000
    // milliseconds, the length of the movie.
    EXPECT_EQ(movie.GetFrameTimeMs(75), 3000u);
    EXPECT_EQ(movie.GetFrameTimeMs(1), 40u);
    EXPECT_EQ(movie.GetWidth(), 64);
    EXPECT_EQ(movie.GetHeight(), 48);
    // The same object is opened again without closing it; count and timing must come from the new
    // file.
    ASSERT_TRUE(movie.OpenVideo(MoviePath(2).c_str())) << movie.GetError();
    EXPECT_EQ(movie.GetFrameCount(), 20u);
    EXPECT_EQ(movie.GetFrameTimeMs(20), 2000u);
}

TEST(MovieFile, FramePixelsAreWhatWasWrittenBottomRowFirst)
{
    CMovieFile movie;
    ASSERT_TRUE(movie.OpenVideo(MoviePath(1).c_str()));
    // Three bytes for each pixel, with no padding between rows.
    std::vector<uint8_t> pixels(64 * 48 * 3);
    for (const uint32_t n : {0u, 1u, 2u, 40u, 74u}) {
        ASSERT_TRUE(movie.DrawFrame(n, 64, 48, pixels.data())) << n;
        const std::array<tBgr, 4> colours = QuadrantColours(1, static_cast<int>(n));
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Quadrants are numbered left to right and top to bottom: x = 10, y = 30 gives 2 +
                // 0, the lower left one.
                const tBgr& want = colours[(y >= 24 ? 2 : 0) + (x >= 32 ? 1 : 0)];
                // Tolerance 0, because at the movie's own size nothing is scaled and the pixels
                // must come back exactly.
                ASSERT_TRUE(Near(PixelAt(pixels.data(), 64, 48, x, y), want, 0)) << n << " at " << x << "," << y;
            }
        }
        // The first bytes are the picture's bottom-left corner.
        EXPECT_EQ(pixels[0], colours[2].b);
        // Byte 0 is blue and byte 2 is red, so pixels are stored in the order blue, green, red.
        EXPECT_EQ(pixels[2], colours[2].r);
    }
    // One past the last frame is refused.
    EXPECT_FALSE(movie.DrawFrame(75, 64, 48, pixels.data()));
}

TEST(MovieFile, EarlierFrameAfterALaterOneRewindsAndScalesToTheTextureSize)
{
    CMovieFile movie;
    ASSERT_TRUE(movie.OpenVideo(MoviePath(2).c_str()));
    std::vector<uint8_t> pixels(64 * 32 * 3);
    ASSERT_TRUE(movie.DrawFrame(17, 64, 32, pixels.data()));
    ExpectQuadrants(pixels, 64, 32, 2, 17, 2);
    // Frame 3 lies behind frame 17, so the reader has to go back before it can decode forward
    // again.
    ASSERT_TRUE(movie.DrawFrame(3, 64, 32, pixels.data()));
    ExpectQuadrants(pixels, 64, 32, 2, 3, 2);
    // The same frame is asked for once more at a larger size, so the output size belongs to each
    // call and not to the open movie.
    pixels.assign(256 * 128 * 3, 0);
    ASSERT_TRUE(movie.DrawFrame(3, 256, 128, pixels.data()));
    ExpectQuadrants(pixels, 256, 128, 2, 3, 2);
}

TEST(MovieFile, SoundtrackIsDecodedIntoAWavImage)
{
    CMovieFile movie;
    std::vector<uint8_t> wav;
    ASSERT_TRUE(movie.ReadSoundtrack(MoviePath(1).c_str(), wav)) << movie.GetError();
    // The header fields read below all lie within the first 44 bytes.
    ASSERT_GE(wav.size(), 44u);
    const auto u32 = [&](size_t at) {
        // Lowest byte first. The top byte is widened to unsigned before the shift, so that a value
        // of 128 or more does not run into the sign bit of an int.
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t(wav[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own eight bytes of tag and length.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 1);             // mono
    EXPECT_EQ(u32(24), 22050u);        // sample rate
    EXPECT_EQ(wav[34], 16);            // bits per sample
    EXPECT_EQ(u32(40), 3u * 22050 * 2);  // three seconds of samples
    int nPeak = 0;
    // Samples start after the header and take two bytes each: 0x10 followed by 0x27 makes 10000. A
    // peak above 1000 rules out a silent track.
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        nPeak = std::max(nPeak, std::abs(static_cast<int16_t>(wav[i] | wav[i + 1] << 8)));
    EXPECT_GT(nPeak, 1000);

    // The vector still holds the first movie's sound here, and a failed read must empty it.
    EXPECT_FALSE(movie.ReadSoundtrack(MoviePath(2).c_str(), wav));
    EXPECT_NE(movie.GetError().find("Intro2.avi"), std::string::npos);
    EXPECT_TRUE(wav.empty());
}

TEST(MovieFile, RefusesFilesThatAreNotMoviesOrHaveNoFrames)
{
    const std::string folder = testing::TempDir();
    const std::string text = folder + "/NotAMovie.avi";
    // Begins with the same four letters as a real AVI, so looking at the tag alone would not be
    // enough to refuse it.
    std::ofstream(text) << "RIFF but not really a movie\n";
    const std::string empty = folder + "/NoFrames.avi";
    const std::string command = "ffmpeg -y -loglevel error -f lavfi -i color=s=16x16:r=10:d=0.01 -frames:v 0 "
                                "-c:v ffv1 -pix_fmt bgr0 " + empty;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string sound = folder + "/SoundOnly.avi";
    ASSERT_EQ(std::system(("ffmpeg -y -loglevel error -f lavfi -i sine=d=0.2 -c:a pcm_s16le " + sound).c_str()), 0);

    CMovieFile movie;
    // One reader goes through all four failures, and each must name its own file and leave the
    // frame count at zero.
    for (const std::string& path : {text, empty, sound, folder + "/Missing.avi"}) {
        EXPECT_FALSE(movie.OpenVideo(path.c_str())) << path;
        EXPECT_NE(movie.GetError().find(path), std::string::npos) << movie.GetError();
        EXPECT_EQ(movie.GetFrameCount(), 0u);
    }
    std::vector<uint8_t> pixels(16 * 16 * 3);
    // With no movie open, even frame 0 cannot be drawn.
    EXPECT_FALSE(movie.DrawFrame(0, 16, 16, pixels.data()));
}

}  // namespace
