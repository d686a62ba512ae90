/*
 * Feeds libsndfile through callbacks that read from an open file or from a memory image, and hands
 * the decoded frames out as 16-bit samples. Both ways of opening first drop the previous source,
 * fill m_Source and meet in Open, which creates the handle and refuses more than two channels. The
 * handle keeps the address of m_Source, so the source has to stay filled until the handle is
 * closed.
 */
#include "CAudioDecoder.h"

#include <sndfile.h>

#include "FileSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PYX {

namespace {

tAudioSource* Self(void* user) { return static_cast<tAudioSource*>(user); }

sf_count_t GetLength(void* user)
{
    tAudioSource* d = Self(user);
    if (d->file == nullptr)
        return d->length;
    // Measuring moves the file position, so it is saved and put back; the next read has to go on
    // where the last one stopped.
    const long here = std::ftell(d->file);
    std::fseek(d->file, 0, SEEK_END);
    const long end = std::ftell(d->file);
    std::fseek(d->file, here, SEEK_SET);
    return end;
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    tAudioSource* d = Self(user);
    if (d->file != nullptr) {
        if (std::fseek(d->file, static_cast<long>(offset), whence) != 0)
            return -1;
        return std::ftell(d->file);
    }
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = d->position;
    else if (whence == SEEK_END)
        base = d->length;
    const int64_t target = base + offset;
    // The end itself is a valid target. With a length of 100, SEEK_END and offset 0 give 100,
    // while a target of 101 or -1 fails and leaves the position as it was.
    if (target < 0 || target > d->length)
        return -1;
    d->position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    tAudioSource* d = Self(user);
    if (count <= 0)
        return 0;
    if (d->file != nullptr)
        return static_cast<sf_count_t>(std::fread(out, 1, static_cast<size_t>(count), d->file));
    // Cut to what is left: at position 90 of 100, a request for 64 bytes copies 10, and the next
    // one returns 0, which tells libsndfile that the data has ended.
    const int64_t n = std::min<int64_t>(count, d->length - d->position);
    std::memcpy(out, d->data + d->position, static_cast<size_t>(n));
    d->position += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user)
{
    tAudioSource* d = Self(user);
    return d->file != nullptr ? std::ftell(d->file) : d->position;
}

SF_VIRTUAL_IO g_VirtualIO = {GetLength, Seek, Read, Write, Tell};

}  // namespace

CAudioDecoder::~CAudioDecoder() { Close(); }

bool CAudioDecoder::OpenFile(const char* path, std::string& error)
{
    Close();
    m_Source.file = PYX::OpenFile(path, "rb");
    if (m_Source.file == nullptr) {
        error = "cannot open the file";
        return false;
    }
    return Open(error);
}

bool CAudioDecoder::OpenMemory(const void* data, unsigned length, std::string& error)
{
    Close();
    if (data == nullptr || length == 0) {
        error = "no data";
        return false;
    }
    m_Source.data = static_cast<const unsigned char*>(data);
    m_Source.length = length;
    return Open(error);
}

bool CAudioDecoder::Open(std::string& error)
{
    SF_INFO info = {};
    SNDFILE* handle = sf_open_virtual(&g_VirtualIO, SFM_READ, &info, &m_Source);
    if (handle == nullptr) {
        error = sf_strerror(nullptr);
        Close();
        return false;
    }
    m_pHandle = handle;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        error = "only mono and stereo sounds are supported";
        Close();
        return false;
    }
    m_nChannels = info.channels;
    m_nRate = info.samplerate;
    return true;
}

void CAudioDecoder::Close()
{
    // The handle goes before the file, since its callbacks still point at m_Source.
    if (m_pHandle != nullptr)
        sf_close(m_pHandle);
    m_pHandle = nullptr;
    if (m_Source.file != nullptr)
        std::fclose(m_Source.file);
    m_Source = tAudioSource();
    m_nChannels = 0;
    m_nRate = 0;
}

long CAudioDecoder::Read(int16_t* out, long nFrames, bool bMono)
{
    if (m_pHandle == nullptr || nFrames <= 0)
        return 0;
    SNDFILE* handle = m_pHandle;
    if (!bMono || m_nChannels == 1)
        return static_cast<long>(sf_readf_short(handle, out, nFrames));
    // Mixing needs room for two samples per frame; Open has let no more than two channels through.
    std::vector<int16_t> interleaved(static_cast<size_t>(nFrames) * 2);
    const long got = static_cast<long>(sf_readf_short(handle, interleaved.data(), nFrames));
    // The sum is formed as int, so two samples of 30000 average to 30000 instead of overflowing 16
    // bits.
    for (long i = 0; i < got; ++i)
        out[i] = static_cast<int16_t>((interleaved[2 * i] + interleaved[2 * i + 1]) / 2);
    return got;
}

bool CAudioDecoder::Rewind()
{
    return m_pHandle != nullptr && sf_seek(m_pHandle, 0, SEEK_SET) == 0;
}

}  // namespace PYX
