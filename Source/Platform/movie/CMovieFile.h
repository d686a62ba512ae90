#pragma once
// A movie file read through FFmpeg: its first video stream as numbered frames,
// scaled on demand to a texture's size, and its first audio stream decoded whole
// into an in-memory WAV image that the sound layer opens like a file.
//
// Frames are 24-bit blue-green-red pixels, rows from the bottom up, tightly packed.
// Asking for a frame before the last one decoded rewinds the stream.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace PYX {

class CMovieFile {
public:
    CMovieFile() = default;
    ~CMovieFile();
    CMovieFile(const CMovieFile&) = delete;
    CMovieFile& operator=(const CMovieFile&) = delete;

    // Opens the file's video stream. False (see GetError) when the file is not a movie,
    // has no video stream or no frames.
    bool OpenVideo(const char* path);
    // Decodes the whole audio stream into a WAV image of 16-bit samples. False (see
    // GetError) when the file has no audio stream or it holds no samples.
    bool ReadSoundtrack(const char* path, std::vector<uint8_t>& wav);
    void Close();

    uint32_t GetFrameCount() const { return m_nFrameCount; }
    // Milliseconds from the start of the stream to the start of the frame, rounded.
    uint32_t GetFrameTimeMs(uint32_t nFrame) const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // Writes frame nFrame scaled to nWidth × nHeight into pixels (nWidth × nHeight × 3
    // bytes). False when the frame cannot be decoded.
    bool DrawFrame(uint32_t nFrame, int nWidth, int nHeight, uint8_t* pPixels);

    const std::string& GetError() const { return m_Error; }

private:
    bool Fail(const std::string& path, const char* reason);
    bool Rewind();
    bool DecodeNext();
    uint32_t CountFrames();

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pDecoder = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScaler = nullptr;
    int m_nStream = -1;
    uint32_t m_nFrameCount = 0;
    // Frames per second as a fraction.
    int m_nRateNum = 0;
    int m_nRateDen = 1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // Index of the frame in m_pFrame, -1 before the first.
    int64_t m_nDecoded = -1;
    bool m_bDrained = false;
    std::vector<uint8_t> m_Rows;
    std::string m_Error;
};

}  // namespace PYX
