/*
 * Plays a movie by turning elapsed seconds into a frame index and decoding a frame only when that
 * index changes. Create sets up the picture first and the soundtrack second, both through one
 * shared movie object. The sound waits paused until the first Update releases it, and Reset
 * returns to that waiting state. The sound manager holds the address of m_pPlayingSound and writes
 * to it, so that pointer can change between calls.
 */
#include "CAVIFile.h"

#include <cstring>
#include <string>
#include <vector>

#include "CLog.h"
#include "CMovieFile.h"
#include "CRendererFactory.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"
#include "IPainter.h"
#include "ITexture.h"
#include "core/MemManager.h"

namespace {

// Must agree with the BGR format the texture is created with, as it sizes the pixel buffer.
constexpr unsigned kBytesPerPixel = 3;
constexpr float kMinDistance = 10.0f;
constexpr float kMaxDistance = 500.0f;

void LogRefusal(const std::string& text)
{
    CLog::GetInstance()->CreateNode("MovieError", text.c_str(), nullptr);
}

}  // namespace

CAVIFile::CAVIFile()
    : m_szPath{},
      m_nTargetWidth(0),
      m_nTargetHeight(0),
      m_pMovie(nullptr),
      m_nCurrentFrame(0),
      m_nFrameCount(0),
      m_fFrameDuration(0.0f),
      m_pTexture(nullptr),
      m_pSound(nullptr),
      m_pPlayingSound(nullptr),
      m_pPixels(nullptr),
      m_pAudioData(nullptr),
      m_fElapsed(0.0f),
      m_bStarted(false)
{
}

CAVIFile::~CAVIFile()
{
    Destroy();
}

bool CAVIFile::Create(const char* file, bool bVideo, bool bAudio, int width, int height)
{
    Destroy();
    // Exactly 255 characters still fit, since the buffer has one more char for the terminator.
    if (file == nullptr || std::strlen(file) > static_cast<size_t>(kMaxPath)) {
        LogRefusal("CAVIFile::Create(): movie path missing or longer than 255 characters");
        return false;
    }
    std::strcpy(m_szPath, file);
    m_nTargetWidth = width;
    m_nTargetHeight = height;
    // The soundtrack is not tried once the picture has failed. Either failure may leave objects
    // half set up, and Destroy releases whatever exists by then.
    if ((bVideo && !InitVideo()) || (bAudio && !InitAudio())) {
        Destroy();
        return false;
    }
    return true;
}

bool CAVIFile::InitVideo()
{
    CMemManager* pMemory = CMemManager::GetInstance();
    IPainter* pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    if (pRenderer == nullptr || m_nTargetWidth <= 0 || m_nTargetHeight <= 0) {
        LogRefusal(std::string("CAVIFile::InitVideo(): no renderer or no texture size for \"") + m_szPath + "\"");
        return false;
    }
    m_pMovie = pMemory->AddObject(new PYX::CMovieFile, 1);
    if (!m_pMovie->OpenVideo(m_szPath)) {
        LogRefusal(m_pMovie->GetError());
        return false;
    }
    m_nFrameCount = m_pMovie->GetFrameCount();
    // The time at the frame count is the length of the movie, so this is the average frame time in
    // seconds: 50 frames ending at 2000 ms give 0.04.
    m_fFrameDuration =
        static_cast<float>(m_pMovie->GetFrameTimeMs(m_nFrameCount)) / static_cast<float>(m_nFrameCount) * 0.001f;
    // A movie shorter than a millisecond has no frame that any elapsed time could pick.
    if (!(m_fFrameDuration > 0.0f)) {
        LogRefusal(std::string("\"") + m_szPath + "\" is too short to time its frames");
        return false;
    }
    const int nBytes = m_nTargetWidth * m_nTargetHeight * static_cast<int>(kBytesPerPixel);
    pMemory->AllocateObjectDirect(m_pPixels, nBytes);
    std::memset(m_pPixels, 0, static_cast<size_t>(nBytes));
    m_pTexture = pRenderer->CreateTexture();
    if (m_pTexture == nullptr ||
        !m_pTexture->Create(static_cast<unsigned>(m_nTargetWidth), static_cast<unsigned>(m_nTargetHeight),
                            ITexture::kMipGenerate, IMAGE_FORMAT_BGR))
        return false;
    // Frame 0 has to be drawn here, because Update draws only when the index changes and it starts
    // at 0.
    DrawFrame(m_nCurrentFrame);
    return true;
}

bool CAVIFile::InitAudio()
{
    // With a picture the movie object already exists and is reused; for sound alone it is made
    // here.
    if (m_pMovie == nullptr)
        m_pMovie = CMemManager::GetInstance()->AddObject(new PYX::CMovieFile, 1);
    std::vector<uint8_t> wav;
    if (!m_pMovie->ReadSoundtrack(m_szPath, wav)) {
        LogRefusal(m_pMovie->GetError());
        return false;
    }
    CMemManager* pMemory = CMemManager::GetInstance();
    // The sound plays out of this memory, so the bytes move from the local vector into a buffer
    // that lasts as long as the sound.
    pMemory->AllocateObjectDirect(m_pAudioData, static_cast<int>(wav.size()));
    std::memcpy(m_pAudioData, wav.data(), wav.size());
    pMemory->AllocateObjectDirect(m_pSound, 1);
    // Without a sound device the movie plays silent.
    m_pSound->Create(reinterpret_cast<const char*>(m_pAudioData), CSound::KIND_MEMORY_STREAM,
                     static_cast<unsigned>(wav.size()));
    PlaySoundPaused();
    return true;
}

// The manager clears m_pPlayingSound when the soundtrack ends, so the handle it then
// gives to another sound is never stopped from here.
void CAVIFile::PlaySoundPaused()
{
    CSoundManager::GetInstance()->PlayFMODSound(m_pSound, false, false, true, false, 0.0f, 0.0f, 0.0f, kMinDistance,
                                                kMaxDistance, &m_pPlayingSound);
}

// When a frame can't be decoded the texture is left alone and keeps the picture before it.
void CAVIFile::DrawFrame(uint32_t frame)
{
    if (!m_pMovie->DrawFrame(frame, m_nTargetWidth, m_nTargetHeight, m_pPixels))
        return;
    m_pTexture->SetData(m_pPixels);
    m_pTexture->Update();
}

bool CAVIFile::Update(float seconds)
{
    // The seconds passed to the first call are dropped, so picture and sound both start from 0 at
    // this moment.
    if (!m_bStarted) {
        m_bStarted = true;
        seconds = 0.0f;
        if (m_pPlayingSound != nullptr)
            m_pPlayingSound->Unpause();
    }
    m_fElapsed += seconds;
    // Sound without a picture still counts time, but its end is not detected here.
    if (m_pTexture == nullptr)
        return false;
    // Compared before the cast: a position past the range of the frame index would
    // not survive it.
    const float position = m_fElapsed / m_fFrameDuration;
    // At 0.04 seconds a frame, 50 frames end once 2.0 seconds have passed. The negated test also
    // treats a NaN position as the end.
    if (!(position < static_cast<float>(m_nFrameCount))) {
        Reset();
        return false;
    }
    // Truncation picks the frame that is due: 0.1 seconds at 0.04 each is 2.5, so frame 2. Frames
    // passed over by a long step are not drawn.
    const uint32_t frame = static_cast<uint32_t>(position);
    const uint32_t previous = m_nCurrentFrame;
    m_nCurrentFrame = frame;
    if (frame != previous)
        DrawFrame(frame);
    return true;
}

void CAVIFile::Reset()
{
    m_nCurrentFrame = 0;
    m_fElapsed = 0.0f;
    // A soundtrack that has ended before the picture is started again all the same.
    if (m_pSound != nullptr) {
        // The old playback is stopped before a new one starts, because the new one takes over the
        // same handle.
        if (m_pPlayingSound != nullptr)
            CSoundManager::GetInstance()->StopSound(m_pPlayingSound);
        PlaySoundPaused();
    }
    // Makes the next Update release the sound again, so a caller that keeps updating plays the
    // movie in a loop.
    m_bStarted = false;
}

// Playback is stopped before its sound is destroyed, and the sound goes before the audio bytes it
// reads. Create relies on this to start from an empty player, and the destructor to release
// everything.
void CAVIFile::Destroy()
{
    CMemManager* pMemory = CMemManager::GetInstance();
    pMemory->DeleteObject(m_pPixels);
    if (m_pTexture != nullptr) {
        m_pTexture->Destroy();
        pMemory->DeleteObject(m_pTexture);
    }
    if (m_pPlayingSound != nullptr)
        CSoundManager::GetInstance()->StopSound(m_pPlayingSound);
    if (m_pSound != nullptr) {
        m_pSound->Destroy();
        pMemory->DeleteObject(m_pSound);
    }
    pMemory->DeleteObject(m_pAudioData);
    pMemory->DeleteObject(m_pMovie);
    m_szPath[0] = '\0';
    m_pPlayingSound = nullptr;
    m_nCurrentFrame = 0;
    m_nFrameCount = 0;
    m_fFrameDuration = 0.0f;
    m_fElapsed = 0.0f;
    m_bStarted = false;
}
