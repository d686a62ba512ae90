/*
 * Decodes a movie's picture and sound with FFmpeg along two separate paths. The picture path keeps
 * its demuxer, decoder, frame and packet in members between calls: OpenVideo fills them, DrawFrame
 * decodes forward until the wanted frame is in m_pFrame and then scales and flips it, and Close
 * frees them. The sound path opens the file again with local objects, so it can run while a video
 * is open and shares only m_Error with it. Frame numbers hold only while m_nDecoded, m_bDrained
 * and the decoder's own state are reset together, which is Rewind's job.
 */
#include "CMovieFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

#include "FileSystem.h"

namespace PYX {

namespace {

// Must agree with AV_PIX_FMT_BGR24 in DrawFrame, since row sizes and the caller's buffer are
// computed from it.
constexpr int kBytesPerPixel = 3;

// FFmpeg's free functions take the address of a pointer and null it; here that only touches the
// parameter copy, which is enough because unique_ptr drops its own pointer.
struct tFormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct tCodecCloser {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct tFrameCloser {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct tPacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct tResamplerCloser {
    void operator()(SwrContext* p) const { swr_free(&p); }
};

using tFormat = std::unique_ptr<AVFormatContext, tFormatCloser>;
using tCodec = std::unique_ptr<AVCodecContext, tCodecCloser>;

// FFmpeg's own chatter stays quiet; failures are reported through GetError.
void QuietLogging()
{
    // The initialiser of a function-local static runs once, even with several threads, so later
    // calls cost nothing.
    static const bool bDone = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)bDone;
}

// Returns null with reason set on failure; on success reason is left alone. The callers add the
// path to the message.
tFormat OpenFormat(const char* path, std::string& reason)
{
    QuietLogging();
    AVFormatContext* pFormat = nullptr;
    if (avformat_open_input(&pFormat, ResolvePath(path).c_str(), nullptr, nullptr) < 0) {
        reason = "cannot be opened as a movie";
        return nullptr;
    }
    // Ownership is taken before the streams are probed, so the early return below closes the file.
    // A failed avformat_open_input has already freed its context.
    tFormat format(pFormat);
    if (avformat_find_stream_info(pFormat, nullptr) < 0) {
        reason = "holds no readable streams";
        return nullptr;
    }
    return format;
}

// Null covers a codec without a decoder as well as parameters it rejects; a half-built context is
// freed by tCodec on the way out.
tCodec OpenDecoder(const AVStream* pStream)
{
    const AVCodec* pCodec = avcodec_find_decoder(pStream->codecpar->codec_id);
    if (pCodec == nullptr)
        return nullptr;
    tCodec decoder(avcodec_alloc_context3(pCodec));
    // The stream's parameters must be copied in before avcodec_open2, because the decoder reads
    // its setup data from the context while opening.
    if (!decoder || avcodec_parameters_to_context(decoder.get(), pStream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), pCodec, nullptr) < 0)
        return nullptr;
    return decoder;
}

// Writes the low byte first whatever the host's byte order, as WAV requires: 48000 (0xBB80)
// becomes 80 BB.
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The tag must have at least four characters; its terminating zero is not written.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A canonical PCM WAV file around 16-bit interleaved samples.
std::vector<uint8_t> MakeWav(const std::vector<uint8_t>& samples, uint32_t nRate, uint32_t nChannels)
{
    // Bytes for one sample of every channel. Stereo at 48000 Hz gives a block of 4 and a byte rate
    // of 192000.
    const uint32_t nBlock = nChannels * 2;
    const uint32_t nData = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> wav;
    wav.reserve(44 + samples.size());
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    PutU32(wav, 36 + nData);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutU32(wav, 16);
    PutU16(wav, 1);
    PutU16(wav, nChannels);
    PutU32(wav, nRate);
    PutU32(wav, nRate * nBlock);
    PutU16(wav, nBlock);
    PutU16(wav, 16);
    PutTag(wav, "data");
    PutU32(wav, nData);
    wav.insert(wav.end(), samples.begin(), samples.end());
    return wav;
}

// Converts one decoded audio frame (or, with a null frame, what the resampler still
// holds) to 16-bit samples appended to out.
bool Resample(SwrContext* pResampler, const AVFrame* pFrame, int nChannels, std::vector<uint8_t>& out)
{
    const int nIn = pFrame != nullptr ? pFrame->nb_samples : 0;
    // An upper bound that includes samples still buffered in the resampler. The output grows to
    // this bound first and is cut to the real count after the conversion.
    const int nMax = swr_get_out_samples(pResampler, nIn);
    if (nMax < 0)
        return false;
    if (nMax == 0)
        return true;
    const size_t nOld = out.size();
    out.resize(nOld + static_cast<size_t>(nMax) * static_cast<size_t>(nChannels) * 2);
    // Taken only after the resize, which may move the vector's storage.
    uint8_t* pOut = out.data() + nOld;
    // extended_data reaches every plane of planar audio, even with more channels than the frame's
    // data array holds. A null input makes swr_convert flush.
    const uint8_t** pIn = pFrame != nullptr ? const_cast<const uint8_t**>(pFrame->extended_data) : nullptr;
    const int nDone = swr_convert(pResampler, &pOut, nMax, pIn, nIn);
    if (nDone < 0)
        return false;
    out.resize(nOld + static_cast<size_t>(nDone) * static_cast<size_t>(nChannels) * 2);
    return true;
}

}  // namespace

CMovieFile::~CMovieFile()
{
    Close();
}

// Close does not clear m_Error, so the message outlives the reset and the object can be opened
// again.
bool CMovieFile::Fail(const std::string& path, const char* reason)
{
    m_Error = "\"" + path + "\" " + reason;
    Close();
    return false;
}

void CMovieFile::Close()
{
    // sws_freeContext takes the pointer by value, so the member is nulled by hand; the calls below
    // null theirs. All of them accept null, which lets Close run on a partly opened or already
    // closed object.
    sws_freeContext(m_pScaler);
    m_pScaler = nullptr;
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    avcodec_free_context(&m_pDecoder);
    avformat_close_input(&m_pFormat);
    m_nStream = -1;
    m_nFrameCount = 0;
    m_nRateNum = 0;
    m_nRateDen = 1;
    m_nWidth = m_nHeight = 0;
    m_nDecoded = -1;
    m_bDrained = false;
    m_Rows.clear();
}

bool CMovieFile::OpenVideo(const char* path)
{
    Close();
    std::string reason;
    tFormat format = OpenFormat(path, reason);
    if (!format)
        return Fail(path, reason.c_str());
    const int nStream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (nStream < 0)
        return Fail(path, "has no video stream");
    const AVStream* pStream = format->streams[nStream];
    // The average rate is preferred; the stream's base rate stands in when the container gives no
    // average.
    AVRational rate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate : pStream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return Fail(path, "has no frame rate");
    tCodec decoder = OpenDecoder(pStream);
    if (!decoder || decoder->width <= 0 || decoder->height <= 0)
        return Fail(path, "has a video stream that cannot be decoded");
    // From here the members own both objects, and each later Fail frees them through Close. Before
    // this point the local owners do.
    m_pFormat = format.release();
    m_pDecoder = decoder.release();
    m_nStream = nStream;
    m_nRateNum = rate.num;
    m_nRateDen = rate.den;
    m_nWidth = m_pDecoder->width;
    m_nHeight = m_pDecoder->height;
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (m_pFrame == nullptr || m_pPacket == nullptr)
        return Fail(path, "cannot be read: out of memory");
    const int64_t nListed = m_pFormat->streams[nStream]->nb_frames;
    // A listed count is used as it is if it fits 32 bits. Otherwise the packets are counted, which
    // leaves the file rewound for the first DrawFrame.
    m_nFrameCount = nListed > 0 && nListed <= UINT32_MAX ? static_cast<uint32_t>(nListed) : CountFrames();
    if (m_nFrameCount == 0)
        return Fail(path, "has no frames");
    return true;
}

// Containers that do not list their frames are read through once.
uint32_t CMovieFile::CountFrames()
{
    uint32_t nCount = 0;
    while (av_read_frame(m_pFormat, m_pPacket) >= 0) {
        // The same test as in DecodeNext, so the packets counted are those that will be sent to
        // the decoder.
        if (m_pPacket->stream_index == m_nStream && m_pPacket->size > 0)
            ++nCount;
        av_packet_unref(m_pPacket);
    }
    // Counting has read to the end of the file; if it cannot be rewound no frame could be drawn,
    // so zero makes OpenVideo fail.
    return Rewind() ? nCount : 0;
}

uint32_t CMovieFile::GetFrameTimeMs(uint32_t nFrame) const
{
    if (m_nRateNum <= 0)
        return 0;
    // Frame times are computed from the number and the rate, not read from the stream. At
    // 30000/1001 frames per second, frame 1 gives 33.37 and returns 33, frame 2 gives 66.73 and
    // returns 67.
    return static_cast<uint32_t>(av_rescale_rnd(nFrame, 1000LL * m_nRateDen, m_nRateNum, AV_ROUND_NEAR_INF));
}

bool CMovieFile::Rewind()
{
    // The first call asks for the earliest position by key frame; the second is tried only if the
    // demuxer refuses that, and accepts timestamps up to 0.
    if (av_seek_frame(m_pFormat, m_nStream, INT64_MIN, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(m_pFormat, m_nStream, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // Drops frames from before the seek and takes the decoder out of draining, without which it
    // would accept no more packets.
    avcodec_flush_buffers(m_pDecoder);
    m_nDecoded = -1;
    m_bDrained = false;
    return true;
}

// The decoder's next frame into m_pFrame; false at the end of the stream.
bool CMovieFile::DecodeNext()
{
    // Frames are taken out before another packet is fed in, since one packet may yield no frame or
    // several.
    for (;;) {
        const int nReceived = avcodec_receive_frame(m_pDecoder, m_pFrame);
        if (nReceived == 0) {
            ++m_nDecoded;
            return true;
        }
        // Any result but a request for input ends decoding, errors included. Once drained there is
        // no more input to give.
        if (nReceived != AVERROR(EAGAIN) || m_bDrained)
            return false;
        const int nRead = av_read_frame(m_pFormat, m_pPacket);
        if (nRead < 0) {
            m_bDrained = true;
            // A null packet tells the decoder that input has ended, so it releases the frames it
            // held back for reordering.
            avcodec_send_packet(m_pDecoder, nullptr);
            continue;
        }
        if (m_pPacket->stream_index == m_nStream && m_pPacket->size > 0)
            avcodec_send_packet(m_pDecoder, m_pPacket);
        // av_read_frame hands over a reference each time, so packets of other streams are released
        // too.
        av_packet_unref(m_pPacket);
    }
}

bool CMovieFile::DrawFrame(uint32_t nFrame, int nWidth, int nHeight, uint8_t* pPixels)
{
    if (m_pDecoder == nullptr || nFrame >= m_nFrameCount || nWidth <= 0 || nHeight <= 0 || pPixels == nullptr)
        return false;
    // With frame 10 decoded, a request for 7 rewinds and decodes frames 0 to 7. A request for 10
    // again decodes nothing and only scales.
    if (static_cast<int64_t>(nFrame) < m_nDecoded && !Rewind())
        return false;
    while (m_nDecoded < static_cast<int64_t>(nFrame)) {
        if (!DecodeNext())
            return false;
    }
    // The context is reused while sizes and formats stay the same. Otherwise the old one is freed
    // and replaced, so the result must overwrite the member even when null.
    m_pScaler = sws_getCachedContext(m_pScaler, m_pFrame->width, m_pFrame->height,
                                     static_cast<AVPixelFormat>(m_pFrame->format), nWidth, nHeight, AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_pScaler == nullptr)
        return false;
    const size_t nRow = static_cast<size_t>(nWidth) * kBytesPerPixel;
    m_Rows.resize(nRow * static_cast<size_t>(nHeight));
    uint8_t* pRows[4] = {m_Rows.data(), nullptr, nullptr, nullptr};
    const int nStrides[4] = {static_cast<int>(nRow), 0, 0, 0};
    if (sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, m_pFrame->height, pRows, nStrides) != nHeight)
        return false;
    // The movie's rows run top down; a texture of this format wants the bottom row first.
    for (int y = 0; y < nHeight; ++y) {
        // With a height of 4, output row 0 comes from source row 3 and output row 3 from source
        // row 0.
        const uint8_t* pSource = m_Rows.data() + nRow * static_cast<size_t>(nHeight - 1 - y);
        std::memcpy(pPixels + nRow * static_cast<size_t>(y), pSource, nRow);
    }
    return true;
}

// The output is emptied first and filled only at the end, so it stays empty on every failure.
bool CMovieFile::ReadSoundtrack(const char* path, std::vector<uint8_t>& wav)
{
    wav.clear();
    std::string reason;
    tFormat format = OpenFormat(path, reason);
    if (!format) {
        m_Error = "\"" + std::string(path) + "\" " + reason;
        return false;
    }
    const int nStream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    tCodec decoder = nStream >= 0 ? OpenDecoder(format->streams[nStream]) : nullptr;
    if (!decoder) {
        m_Error = "\"" + std::string(path) + "\" has no audio stream that can be decoded";
        return false;
    }
    // Mono stays mono; everything wider, such as six channels, is mixed down to two.
    const int nChannels = decoder->ch_layout.nb_channels >= 2 ? 2 : 1;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, nChannels);
    SwrContext* pRawResampler = nullptr;
    // Input and output rates are equal, so only the sample format and the channel layout change.
    if (swr_alloc_set_opts2(&pRawResampler, &outLayout, AV_SAMPLE_FMT_S16, decoder->sample_rate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0) {
        m_Error = "\"" + std::string(path) + "\" has an audio format that cannot be converted";
        return false;
    }
    std::unique_ptr<SwrContext, tResamplerCloser> resampler(pRawResampler);
    std::unique_ptr<AVFrame, tFrameCloser> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, tPacketCloser> packet(av_packet_alloc());
    if (swr_init(resampler.get()) < 0 || !frame || !packet) {
        m_Error = "\"" + std::string(path) + "\" has an audio format that cannot be converted";
        return false;
    }
    std::vector<uint8_t> samples;
    bool bOk = true;
    bool bDrained = false;
    // Follows the same receive-then-feed order as DecodeNext. Leaving by break keeps bOk true, so
    // the end of decoding is not a failure by itself; only a failed conversion is.
    while (bOk) {
        const int nReceived = avcodec_receive_frame(decoder.get(), frame.get());
        if (nReceived == 0) {
            bOk = Resample(resampler.get(), frame.get(), nChannels, samples);
            continue;
        }
        if (nReceived != AVERROR(EAGAIN) || bDrained)
            break;
        if (av_read_frame(format.get(), packet.get()) < 0) {
            bDrained = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == nStream)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
    // Collects what the resampler still holds, so the end of the sound is not lost.
    bOk = bOk && Resample(resampler.get(), nullptr, nChannels, samples);
    if (!bOk || samples.empty()) {
        m_Error = "\"" + std::string(path) + "\" has no audio samples";
        return false;
    }
    // The image's sizes are 32-bit fields, and its owner counts bytes in an int.
    if (samples.size() > static_cast<size_t>(INT32_MAX) - 44) {
        m_Error = "\"" + std::string(path) + "\" has a soundtrack too long to hold in memory";
        return false;
    }
    wav = MakeWav(samples, static_cast<uint32_t>(decoder->sample_rate), static_cast<uint32_t>(nChannels));
    return true;
}

}  // namespace PYX
