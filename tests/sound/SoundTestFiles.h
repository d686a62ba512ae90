/*
 * Builds and parses WAV data by hand, so the tests can judge the audio code without relying on its
 * own decoder. ToneWav assembles an image from the Put helpers and WriteBytes stores it; in the
 * other direction ReadWav takes the file from ReadBytes, decodes it with the Get helpers and
 * returns a tRecording whose loudness can be measured. Numbers are split and joined by shifts, so
 * the result does not depend on the byte order of the machine. File errors are not reported: a
 * failed read simply gives an empty result.
 */
#pragma once
// Sound files for the sound tests: tones written as 16-bit PCM WAV, and the reading
// of the WAV file that OpenAL Soft's wave back end writes.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace soundtest {

// The process id keeps test programs that run at the same time apart. Within one process the same
// name gives the same path, so a later test overwrites an earlier file.
inline std::string TempPath(const std::string& name)
{
    return "/tmp/murkhaven_sound_" + std::to_string(getpid()) + "_" + name;
}

// WAV stores the low byte first: 0x1234 is written as 34 12.
inline void PutU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

inline void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

// Copies exactly four characters without a terminator, which is why the tag "fmt " needs its
// trailing space.
inline void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The image of a WAV file holding a sine tone on every channel.
inline std::vector<unsigned char> ToneWav(double frequency, double seconds, double amplitude, int channels = 1,
                                          int rate = 22050)
{
    // Fractions of a frame are dropped: 0.05 s at 22050 Hz is 1102.5 and gives 1102 frames, or
    // 4408 data bytes in stereo.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first eight bytes, so the 44-byte header counts as 36.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // The format chunk holds 16 bytes: the code 1 for integer PCM, channels, rate, bytes per
    // second, bytes per frame and bits per sample. For 22050 Hz mono the two derived values are
    // 44100 and 2.
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // An amplitude of up to 1 keeps the scaled value within int16_t; 0.5 peaks at about 16384.
        // The same value goes to each channel of the frame.
        const double v = amplitude * std::sin(2.0 * 3.14159265358979 * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

// The bytes are widened before the shift, because a top byte of 0x80 or more shifted by 24 would
// not fit a signed int.
inline uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// What a WAV file holds, as frames of floats in -1..1 (channels interleaved).
struct tRecording {
    // Channels and rate stay 0 until a format chunk has been read, and Frames and Seconds test for
    // that before they divide.
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }

    // Root mean square over the frames [from, to) in seconds, of one channel or (-1) all.
    double Rms(double from, double to, int channel = -1) const
    {
        const size_t first = static_cast<size_t>(std::max(0.0, from) * rate);
        // The end is cut to what was recorded, so a caller may ask for more time than there is.
        const size_t last = std::min(Frames(), static_cast<size_t>(to * rate));
        // An empty range, or one that starts after the end, counts as silence. This also keeps the
        // count below from being zero in the division.
        if (last <= first)
            return 0.0;
        double sum = 0.0;
        size_t count = 0;
        // Samples are interleaved, so the index modulo the channel count tells the channel. In
        // stereo, odd indexes belong to channel 1.
        for (size_t i = first * channels; i < last * channels; ++i) {
            if (channel >= 0 && static_cast<int>(i % channels) != channel)
                continue;
            sum += static_cast<double>(samples[i]) * samples[i];
            ++count;
        }
        return std::sqrt(sum / static_cast<double>(count));
    }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// Reads 16-bit PCM or 32-bit float WAV data, walking the chunks within bounds.
inline tRecording ReadWav(const std::string& path)
{
    tRecording rec;
    const std::vector<unsigned char> bytes = ReadBytes(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return rec;
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = GetU32(chunk + 4);
        // The size in the file may claim more than is there. Only bytes that exist are decoded, so
        // a file cut short still yields its first part.
        const size_t available = std::min(size, bytes.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            // Offsets count from the chunk's start and include its 8-byte header. The format code
            // at offset 8 is not read: the bit depth alone decides between integers and floats.
            rec.channels = GetU16(chunk + 10);
            rec.rate = static_cast<int>(GetU32(chunk + 12));
            bits = GetU16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0 && bits != 0) {
            const unsigned char* data = chunk + 8;
            if (bits == 16) {
                // Dividing by 32768 maps the lowest value, -32768, to exactly -1. A leftover odd
                // byte at the end is ignored.
                for (size_t i = 0; i + 2 <= available; i += 2)
                    rec.samples.push_back(static_cast<int16_t>(GetU16(data + i)) / 32768.0f);
            } else if (bits == 32) {
                for (size_t i = 0; i + 4 <= available; i += 4) {
                    const uint32_t raw = GetU32(data + i);
                    float v = 0.0f;
                    // Copies the bit pattern; a cast would convert the number instead.
                    std::memcpy(&v, &raw, sizeof v);
                    rec.samples.push_back(v);
                }
            }
            return rec;
        }
        // Chunks are padded to an even length: one of 5 bytes moves the position by 8 + 5 + 1 =
        // 14. The claimed size is used here, so an oversized chunk ends the loop.
        pos += 8 + size + (size & 1);
    }
    return rec;
}

}  // namespace soundtest
