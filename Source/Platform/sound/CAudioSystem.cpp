/*
 * Plays sounds through a fixed array of channels on one OpenAL device. PlaySound picks a channel,
 * starts the sound there and returns the channel's index with its generation; later calls by id go
 * through Find, which turns away ids of an earlier playing. Update has to be called regularly,
 * because it feeds the streams and releases the channels that have finished. The system lists its
 * sounds and each sound points back to it, so whichever is destroyed first can detach from the
 * other.
 */
#include "CAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "CAudioChannel.h"
#include "CAudioDecoder.h"
#include "CAudioGroup.h"
#include "CAudioSound.h"
#include "CLog.h"
#include "core/MemManager.h"

namespace PYX {

namespace {

// Metres per second; OpenAL's Doppler shift uses it with the distance factor.
constexpr float kSpeedOfSound = 343.3f;

void LogSound(const std::string& text) { CLog::GetInstance()->CreateNode("Sound", text.c_str(), nullptr); }

// The game goes on without sound; the log says so once, however often it retries.
void LogSilentOnce(const char* reason)
{
    static bool s_bTold = false;
    if (s_bTold)
        return;
    s_bTold = true;
    LogSound(std::string("No audio device, sound is off: ") + reason);
}

// Decodes to the end of the data in chunks and uploads the result in one call. False when there is
// not a single frame or when OpenAL refuses the data. 3D sounds are mixed down to mono, because
// OpenAL does not position stereo buffers in space.
bool DecodeWhole(CAudioDecoder& decoder, bool bMono, unsigned buffer)
{
    const int channels = bMono ? 1 : decoder.GetChannels();
    std::vector<int16_t> pcm;
    const long kChunk = 16384;
    long frames = 0;
    for (;;) {
        // Leaves room for a full chunk behind the frames already read. After 16384 stereo frames
        // the vector grows to 65536 values and the next read writes from value 32768 on.
        pcm.resize(static_cast<size_t>(frames + kChunk) * static_cast<size_t>(channels));
        const long got = decoder.Read(pcm.data() + frames * channels, kChunk, bMono);
        if (got <= 0)
            break;
        frames += got;
    }
    if (frames == 0)
        return false;
    // Clears an older error, so that the check below judges this upload alone.
    alGetError();
    // The size is in bytes, two for each sample: 10000 stereo frames make 40000. It counts frames
    // really read, so the unused tail of the vector stays out.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(frames * channels * 2), decoder.GetRate());
    return alGetError() == AL_NO_ERROR;
}

}  // namespace

CAudioSystem* CAudioSystem::Open(int nChannels)
{
    if (nChannels < 1) {
        LogSilentOnce("no channels asked for");
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        LogSilentOnce("the default device cannot be opened");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        // No system exists yet whose destructor could close these, so they are released by hand.
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        LogSilentOnce("no context on the default device");
        return nullptr;
    }
    CAudioSystem* system = new CAudioSystem;
    CMemManager::GetInstance()->AddObject(system, 1);
    system->m_pDevice = device;
    system->m_pContext = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    system->m_DeviceName = name != nullptr ? name : "";
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);

    CMemManager::GetInstance()->AllocateObjectDirect(system->m_pChannels, nChannels);
    system->m_nChannels = nChannels;
    for (int i = 0; i < nChannels; ++i) {
        if (!system->m_pChannels[i].CreateSource()) {
            // The destructor closes the context and the device too, so a half-built system needs
            // no other cleanup.
            CMemManager::GetInstance()->DeleteObject(system);
            LogSilentOnce("the device has too few voices");
            return nullptr;
        }
    }
    return system;
}

CAudioSystem::~CAudioSystem()
{
    CMemManager* memory = CMemManager::GetInstance();
    // The channels go first, since OpenAL refuses to delete a buffer that a source still uses. The
    // context has to outlast the al calls below.
    memory->DeleteObject(m_pChannels);
    for (CAudioSound* sound : m_Sounds) {
        if (sound->m_nBuffer != 0)
            alDeleteBuffers(1, &sound->m_nBuffer);
        sound->m_nBuffer = 0;
        // The sounds belong to their holders and are not deleted here. The cleared pointer keeps
        // their destructors from calling into a system that is gone, and no other system will play
        // them.
        sound->m_pSystem = nullptr;
    }
    for (CAudioGroup*& group : m_Groups)
        memory->DeleteObject(group);
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    if (m_pContext != nullptr)
        alcDestroyContext(m_pContext);
    if (m_pDevice != nullptr)
        alcCloseDevice(m_pDevice);
}

void CAudioSystem::Set3DSettings(float doppler, float distanceFactor, float rolloff)
{
    alDopplerFactor(std::max(doppler, 0.0f));
    // OpenAL accepts only a positive speed, so for other factors the previous one stays. With 100
    // units per metre it becomes 34330 units per second.
    if (distanceFactor > 0.0f)
        alSpeedOfSound(kSpeedOfSound * distanceFactor);
    // Kept for sounds started later, as PlaySound passes it to Start, and applied now to the
    // existing channels.
    m_fRolloff = std::max(rolloff, 0.0f);
    for (int i = 0; i < m_nChannels; ++i)
        m_pChannels[i].SetRolloff(m_fRolloff);
}

void CAudioSystem::Set3DListener(const tAudioVector& position, const tAudioVector& velocity,
                                 const tAudioVector& forward, const tAudioVector& up)
{
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    // OpenAL takes both vectors in one array, forward first.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

CAudioGroup* CAudioSystem::CreateGroup(const char* name)
{
    CAudioGroup* group = new CAudioGroup(this, name);
    CMemManager::GetInstance()->AddObject(group, 1);
    m_Groups.push_back(group);
    return group;
}

CAudioSound* CAudioSystem::NewSound(unsigned flags, const CAudioDecoder& decoder)
{
    CAudioSound* sound = new CAudioSound(this, flags);
    CMemManager::GetInstance()->AddObject(sound, 1);
    // Listed at once, so that a sound dropped halfway through loading is removed by ForgetSound
    // like any other.
    m_Sounds.push_back(sound);
    sound->m_nChannels = decoder.GetChannels();
    sound->m_nRate = decoder.GetRate();
    return sound;
}

CAudioSound* CAudioSystem::CreateSound(const char* path, unsigned flags)
{
    CAudioDecoder decoder;
    std::string error;
    if (path == nullptr || !decoder.OpenFile(path, error)) {
        LogSound(std::string("Unable to load sound \"") + (path ? path : "") + "\": " + error);
        return nullptr;
    }
    CAudioSound* sound = NewSound(flags, decoder);
    // For a stream, the decoder opened here has only proved that the file is readable and supplied
    // its channels and rate. Just the path is kept, and playing opens the file again.
    if (sound->IsStream()) {
        sound->m_Path = path;
        return sound;
    }
    alGenBuffers(1, &sound->m_nBuffer);
    if (!DecodeWhole(decoder, sound->Is3D(), sound->m_nBuffer)) {
        // Deleting the sound also frees its buffer and takes it off the list, through ForgetSound.
        CMemManager::GetInstance()->DeleteObject(sound);
        LogSound(std::string("Unable to load sound \"") + path + "\": it holds no sound");
        return nullptr;
    }
    return sound;
}

CAudioSound* CAudioSystem::CreateStreamFromMemory(const void* data, unsigned length, unsigned flags)
{
    CAudioDecoder decoder;
    std::string error;
    if (!decoder.OpenMemory(data, length, error)) {
        LogSound("Unable to load sound from memory: " + error);
        return nullptr;
    }
    // The stream flag is added whatever the caller passed, so the data is never expected in an
    // OpenAL buffer.
    CAudioSound* sound = NewSound(flags | AUDIO_STREAM, decoder);
    sound->m_pData = data;
    sound->m_nLength = length;
    return sound;
}

void CAudioSystem::ForgetSound(CAudioSound* pSound)
{
    // Channels let go of the sound before its buffer is deleted, or OpenAL would refuse the
    // deletion and a channel would be left with a dangling pointer.
    for (int i = 0; i < m_nChannels; ++i) {
        if (m_pChannels[i].GetSound() == pSound)
            m_pChannels[i].Release();
    }
    if (pSound->m_nBuffer != 0)
        alDeleteBuffers(1, &pSound->m_nBuffer);
    pSound->m_nBuffer = 0;
    m_Sounds.erase(std::remove(m_Sounds.begin(), m_Sounds.end(), pSound), m_Sounds.end());
}

// Prefers a free channel, then a finished one, then the one with the lowest start number: with 7,
// 3 and 9 all still playing, the channel with 3 is taken. The result is not null, because Open
// insists on at least one channel, but it may still hold its old sound.
CAudioChannel* CAudioSystem::TakeChannel()
{
    for (int i = 0; i < m_nChannels; ++i) {
        if (m_pChannels[i].IsFree())
            return &m_pChannels[i];
    }
    // A sound may have ended since the last update; only then is a playing one cut.
    CAudioChannel* oldest = nullptr;
    for (int i = 0; i < m_nChannels; ++i) {
        CAudioChannel& channel = m_pChannels[i];
        if (channel.IsFinished())
            return &channel;
        if (oldest == nullptr || channel.m_nOrder < oldest->m_nOrder)
            oldest = &channel;
    }
    return oldest;
}

tChannelId CAudioSystem::PlaySound(CAudioSound* pSound, bool bPaused)
{
    tChannelId id;
    // This also turns away a sound that has outlived its system, as its pointer was cleared.
    if (pSound == nullptr || pSound->m_pSystem != this)
        return id;
    CAudioChannel* channel = TakeChannel();
    // The number rises with each attempt, even one that fails, so a higher number means a later
    // start. TakeChannel finds the oldest playing by it.
    if (!channel->Start(pSound, m_fRolloff, ++m_nStarted))
        return id;
    channel->SetPaused(bPaused);
    id.index = static_cast<int32_t>(channel - m_pChannels);
    id.generation = channel->m_nGeneration;
    return id;
}

CAudioChannel* CAudioSystem::Find(tChannelId id) const
{
    if (id.index < 0 || id.index >= m_nChannels)
        return nullptr;
    CAudioChannel* channel = &m_pChannels[id.index];
    // An id with index 3 and generation 4 no longer reaches channel 3 once that has moved on to
    // generation 5.
    if (channel->m_nGeneration != id.generation || channel->IsFree())
        return nullptr;
    return channel;
}

float CAudioSystem::GroupVolume(const CAudioChannel& channel) const
{
    return channel.m_pGroup != nullptr ? channel.m_pGroup->GetVolume() : 1.0f;
}

bool CAudioSystem::IsPlaying(tChannelId id) const
{
    const CAudioChannel* channel = Find(id);
    return channel != nullptr && !channel->IsFinished();
}

void CAudioSystem::Stop(tChannelId id)
{
    if (CAudioChannel* channel = Find(id))
        channel->Release();
}

void CAudioSystem::SetPaused(tChannelId id, bool bPaused)
{
    if (CAudioChannel* channel = Find(id))
        channel->SetPaused(bPaused);
}

bool CAudioSystem::GetPaused(tChannelId id) const
{
    const CAudioChannel* channel = Find(id);
    return channel != nullptr && channel->GetPaused();
}

void CAudioSystem::SetLoop(tChannelId id, bool bLoop)
{
    if (CAudioChannel* channel = Find(id))
        channel->SetLoop(bLoop);
}

void CAudioSystem::SetVolume(tChannelId id, float volume)
{
    if (CAudioChannel* channel = Find(id))
        channel->SetVolume(volume, GroupVolume(*channel));
}

float CAudioSystem::GetVolume(tChannelId id) const
{
    const CAudioChannel* channel = Find(id);
    return channel != nullptr ? channel->GetVolume() : 0.0f;
}

void CAudioSystem::Set3DAttributes(tChannelId id, const tAudioVector& position, const tAudioVector& velocity)
{
    if (CAudioChannel* channel = Find(id))
        channel->Set3DAttributes(position, velocity);
}

void CAudioSystem::Set3DMinMaxDistance(tChannelId id, float minimum, float maximum)
{
    if (CAudioChannel* channel = Find(id))
        channel->Set3DMinMaxDistance(minimum, maximum);
}

void CAudioSystem::SetGroup(tChannelId id, CAudioGroup* pGroup)
{
    if (CAudioChannel* channel = Find(id)) {
        // The group is set before the gain is applied, because GroupVolume reads it from the
        // channel.
        channel->m_pGroup = pGroup;
        channel->ApplyGain(GroupVolume(*channel));
    }
}

// CAudioGroup::SetVolume calls this after storing its new volume, which is read back here.
void CAudioSystem::ApplyGroupVolume(CAudioGroup* pGroup)
{
    for (int i = 0; i < m_nChannels; ++i) {
        if (m_pChannels[i].m_pGroup == pGroup)
            m_pChannels[i].ApplyGain(pGroup->GetVolume());
    }
}

void CAudioSystem::Update()
{
    for (int i = 0; i < m_nChannels; ++i) {
        CAudioChannel& channel = m_pChannels[i];
        // Streams are fed before the check, so one that merely ran dry is restarted and not
        // released as finished.
        channel.Update();
        if (!channel.IsFree() && channel.IsFinished())
            channel.Release();
    }
}

int CAudioSystem::GetPlayingCount() const
{
    int count = 0;
    // Paused channels count as playing, since IsFinished is false for them.
    for (int i = 0; i < m_nChannels; ++i)
        count += m_pChannels[i].IsFinished() ? 0 : 1;
    return count;
}

}  // namespace PYX
