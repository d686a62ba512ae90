/*
 * Plays one sound at a time on an OpenAL source that is kept and reused between playings. Start
 * attaches the sound in a paused state, and SetPaused(false) sets it going. A sample uses the
 * sound's own buffer, while a stream runs through a small ring of buffers that Update has to
 * refill regularly from the decoder. Release ends the playing and raises the generation, so that
 * ids of the old playing no longer match. A null m_pSound marks the channel as free, and most
 * calls then do nothing.
 */
#include "CAudioChannel.h"

#include <AL/al.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CAudioDecoder.h"
#include "CAudioSound.h"
#include "core/MemManager.h"

namespace PYX {

namespace {

ALenum FormatOf(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

ALint SourceState(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

// The order matters: OpenAL refuses to delete buffers that a source still uses, so they are
// detached, then the source goes, then the buffers.
CAudioChannel::~CAudioChannel()
{
    Release();
    if (m_nSource != 0)
        alDeleteSources(1, &m_nSource);
    if (m_Buffers[0] != 0)
        alDeleteBuffers(kStreamBuffers, m_Buffers);
}

bool CAudioChannel::CreateSource()
{
    // Clears any older error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &m_nSource);
    if (alGetError() != AL_NO_ERROR) {
        m_nSource = 0;
        return false;
    }
    return true;
}

// Returns false if a stream cannot be opened, and the channel is then free. Settings of the
// previous playing are all reset here, since the source keeps them.
bool CAudioChannel::Start(CAudioSound* pSound, float rolloff, uint64_t order)
{
    Release();
    if (pSound->IsStream()) {
        CMemManager::GetInstance()->AllocateObjectDirect(m_pDecoder, 1);
        std::string error;
        const bool opened = pSound->m_pData != nullptr
                                ? m_pDecoder->OpenMemory(pSound->m_pData, pSound->m_nLength, error)
                                : m_pDecoder->OpenFile(pSound->m_Path.c_str(), error);
        if (!opened) {
            // m_pSound is still null at this point, so Release would return early and the decoder
            // has to be closed directly.
            CloseStream();
            return false;
        }
    }
    m_pSound = pSound;
    m_nOrder = order;
    m_pGroup = nullptr;
    m_fVolume = 1.0f;
    m_bPaused = true;
    m_bLoop = false;
    m_bEndOfData = false;

    const bool b3D = pSound->Is3D();
    // A sound that is not 3D is fixed to the listener at distance zero and without rolloff, so
    // moving the listener does not change it.
    alSourcei(m_nSource, AL_SOURCE_RELATIVE, b3D ? AL_FALSE : AL_TRUE);
    alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(m_nSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(m_nSource, AL_ROLLOFF_FACTOR, b3D ? rolloff : 0.0f);
    alSourcef(m_nSource, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(m_nSource, AL_MAX_DISTANCE, 10000.0f);
    alSourcef(m_nSource, AL_GAIN, 1.0f);
    // Streams leave this off for good: OpenAL would repeat the queued buffers, not the file.
    // FillBuffer does their looping.
    alSourcei(m_nSource, AL_LOOPING, AL_FALSE);
    if (pSound->IsStream())
        QueueStream();
    else
        alSourcei(m_nSource, AL_BUFFER, static_cast<ALint>(pSound->m_nBuffer));
    return true;
}

void CAudioChannel::QueueStream()
{
    // The buffers are made for the first stream on this channel and kept for later ones.
    if (m_Buffers[0] == 0)
        alGenBuffers(kStreamBuffers, m_Buffers);
    for (unsigned buffer : m_Buffers) {
        // A short file may fill fewer buffers than there are; the remaining ones stay out of the
        // queue.
        if (!FillBuffer(buffer))
            break;
        alSourceQueueBuffers(m_nSource, 1, &buffer);
    }
}

// Decodes up to kStreamFrames frames into the buffer. False means there was no data and the buffer
// must not be queued.
bool CAudioChannel::FillBuffer(unsigned buffer)
{
    if (m_bEndOfData)
        return false;
    const bool bMono = m_pSound->Is3D();
    const int channels = bMono ? 1 : m_pDecoder->GetChannels();
    std::vector<int16_t> pcm(static_cast<size_t>(kStreamFrames) * static_cast<size_t>(channels));
    long frames = 0;
    // Set by a rewind and cleared by the next successful read, so two rewinds without data between
    // them end the loop.
    bool bRewound = false;
    while (frames < kStreamFrames) {
        const long got = m_pDecoder->Read(pcm.data() + frames * channels, kStreamFrames - frames, bMono);
        frames += got;
        if (got > 0) {
            bRewound = false;
            continue;
        }
        // A loop starts over; an empty file would loop for ever, so give up on it.
        if (!m_bLoop || bRewound || !m_pDecoder->Rewind())
            break;
        bRewound = true;
    }
    // A short read without looping is the end of the file. The part that was read is still
    // uploaded and played.
    if (frames < kStreamFrames && !m_bLoop)
        m_bEndOfData = true;
    if (frames == 0) {
        m_bEndOfData = true;
        return false;
    }
    // The size is in bytes, 2 per 16-bit sample: 1000 stereo frames make 1000 * 2 * 2 = 4000.
    alBufferData(buffer, FormatOf(channels), pcm.data(), static_cast<ALsizei>(frames * channels * 2),
                 m_pDecoder->GetRate());
    return true;
}

void CAudioChannel::Release()
{
    if (m_pSound == nullptr)
        return;
    // The source has to be stopped first, as OpenAL does not let the buffer of a playing source be
    // changed. Setting buffer 0 also empties a stream's queue.
    alSourceStop(m_nSource);
    alSourcei(m_nSource, AL_BUFFER, 0);
    CloseStream();
    m_pSound = nullptr;
    m_pGroup = nullptr;
    ++m_nGeneration;
}

void CAudioChannel::CloseStream()
{
    if (m_pDecoder != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pDecoder);
}

bool CAudioChannel::IsFinished() const
{
    if (m_pSound == nullptr)
        return true;
    // A paused channel is still in use, including one that was started but never played.
    if (m_bPaused)
        return false;
    if (SourceState(m_nSource) != AL_STOPPED)
        return false;
    if (!m_pSound->IsStream())
        return true;
    // A starved stream stops too; it ends only when its data has run out.
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
    // Update leaves played buffers in the queue once the data has ended, so after the last one
    // both counts are equal.
    return m_bEndOfData && processed == queued;
}

void CAudioChannel::Update()
{
    if (m_pSound == nullptr || !m_pSound->IsStream())
        return;
    // A stopped source counts every queued buffer as played: when the frame was too
    // long (a level loading) and the queue ran dry, all of it is refilled and the
    // stream carries on.
    const bool bStarved = !m_bPaused && SourceState(m_nSource) == AL_STOPPED;
    ALint processed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
    int refilled = 0;
    // The count is read once, so buffers queued again in this loop are not visited twice.
    // Refilling stops as soon as the data ends.
    for (ALint i = 0; i < processed && !m_bEndOfData; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &buffer);
        if (FillBuffer(buffer)) {
            alSourceQueueBuffers(m_nSource, 1, &buffer);
            ++refilled;
        }
    }
    // A stopped source does not resume by itself when buffers are queued. Without new data it
    // stays stopped, and IsFinished can report the end.
    if (bStarved && refilled > 0)
        alSourcePlay(m_nSource);
}

void CAudioChannel::SetPaused(bool bPaused)
{
    if (m_pSound == nullptr || bPaused == m_bPaused)
        return;
    // A playing that ended before the next update stays ended: marked paused it would
    // keep its channel, and the unpause would start it again from the beginning.
    if (bPaused && IsFinished())
        return;
    m_bPaused = bPaused;
    if (bPaused)
        alSourcePause(m_nSource);
    else
        alSourcePlay(m_nSource);
}

// Can be changed during play. A sample loops in OpenAL, a stream by rewinding its decoder; if the
// stream had already been read to its end, it is rewound here so that Update finds data again.
void CAudioChannel::SetLoop(bool bLoop)
{
    if (m_pSound == nullptr)
        return;
    m_bLoop = bLoop;
    if (!m_pSound->IsStream())
        alSourcei(m_nSource, AL_LOOPING, bLoop ? AL_TRUE : AL_FALSE);
    else if (bLoop && m_bEndOfData && m_pDecoder->Rewind())
        m_bEndOfData = false;
}

// The group volume is not stored, so the caller has to pass the present one each time. Volumes of
// 0.5 and 0.5 give a gain of 0.25.
void CAudioChannel::SetVolume(float volume, float groupVolume)
{
    m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain(groupVolume);
}

void CAudioChannel::ApplyGain(float groupVolume)
{
    if (m_pSound != nullptr)
        alSourcef(m_nSource, AL_GAIN, m_fVolume * groupVolume);
}

void CAudioChannel::Set3DAttributes(const tAudioVector& position, const tAudioVector& velocity)
{
    if (m_pSound == nullptr || !m_pSound->Is3D())
        return;
    alSource3f(m_nSource, AL_POSITION, position.x, position.y, position.z);
    alSource3f(m_nSource, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void CAudioChannel::Set3DMinMaxDistance(float minimum, float maximum)
{
    // Written as negated comparisons so that NaN is rejected too. The minimum has to be above zero
    // and the maximum no smaller than it; otherwise both old distances stay.
    if (m_pSound == nullptr || !m_pSound->Is3D() || !(minimum > 0.0f) || !(maximum >= minimum))
        return;
    alSourcef(m_nSource, AL_REFERENCE_DISTANCE, minimum);
    alSourcef(m_nSource, AL_MAX_DISTANCE, maximum);
}

void CAudioChannel::SetRolloff(float rolloff)
{
    // Other sounds keep the rolloff of 0 that Start gave them.
    if (m_pSound != nullptr && m_pSound->Is3D())
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, rolloff);
}

}  // namespace PYX
