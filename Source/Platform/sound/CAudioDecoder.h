#pragma once
// Reads a sound file (WAV, OGG Vorbis, MP3 and the other formats libsndfile knows)
// as 16-bit PCM, from a file or from a file image in memory. Used by the sound layer
// only: samples decode whole at creation, streams keep one decoder per playing.

#include <cstdint>
#include <cstdio>
#include <string>

struct sf_private_tag;

namespace PYX {

// Where a decoder's bytes come from: an open file or an image in memory.
struct tAudioSource {
    FILE* file = nullptr;
    const unsigned char* data = nullptr;
    int64_t length = 0;
    int64_t position = 0;
};

class CAudioDecoder {
public:
    CAudioDecoder() = default;
    ~CAudioDecoder();
    CAudioDecoder(const CAudioDecoder&) = delete;
    CAudioDecoder& operator=(const CAudioDecoder&) = delete;

    // False with a reason in `error` when the file is missing, not a sound, or has
    // more than two channels.
    bool OpenFile(const char* path, std::string& error);
    // The image is read in place and must outlive the decoder.
    bool OpenMemory(const void* data, unsigned length, std::string& error);

    int GetChannels() const { return m_nChannels; }
    int GetRate() const { return m_nRate; }

    // Reads up to nFrames frames into out (nFrames × output channels values), mixed
    // down to one channel when bMono. Returns the frames read; 0 at the end.
    long Read(int16_t* out, long nFrames, bool bMono);
    bool Rewind();

private:
    bool Open(std::string& error);
    void Close();

    tAudioSource m_Source;
    sf_private_tag* m_pHandle = nullptr;
    int m_nChannels = 0;
    int m_nRate = 0;
};

}  // namespace PYX
