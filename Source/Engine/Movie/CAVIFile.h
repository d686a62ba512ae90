#pragma once
// CAVIFile: one AVI movie played into a texture, so the title menu can draw it on a
// quad behind itself, with its soundtrack played from memory through the sound
// manager. The caller drives time: each Update advances the movie by the seconds
// given, draws the frame that is due and, at the end, rewinds and reports it.
//
// The player owns its texture, its sound and the decoded soundtrack, so it cannot be
// copied.

#include <cstdint>

class CSound;
class CSoundAttributes;
class ITexture;

namespace PYX {
class CMovieFile;
}

class CAVIFile {
public:
    static constexpr int kMaxPath = 255;

    CAVIFile();
    ~CAVIFile();
    CAVIFile(const CAVIFile&) = delete;
    CAVIFile& operator=(const CAVIFile&) = delete;

    // Opens the movie with its picture (into a width × height texture of the renderer)
    // and/or its soundtrack (started paused). False, with everything released, when a
    // stream that was asked for cannot be set up: the file is missing or not a movie,
    // has no frames or no audio, the path is longer than kMaxPath, or there is no
    // renderer.
    bool Create(const char* file, bool bVideo, bool bAudio, int width, int height);
    // True while the movie runs; false without a picture and when the movie has just
    // ended (it has then rewound itself). The first Update of a run counts 0 seconds.
    bool Update(float seconds);
    // Back to frame 0 and time 0 with the sound restarted paused; the texture keeps the
    // last frame drawn until frame 1 is due.
    void Reset();
    void Destroy();

    const ITexture* GetTexture() const { return m_pTexture; }
    const char* GetPath() const { return m_szPath; }
    uint32_t GetCurrentFrame() const { return m_nCurrentFrame; }
    uint32_t GetFrameCount() const { return m_nFrameCount; }
    float GetFrameDuration() const { return m_fFrameDuration; }
    float GetElapsed() const { return m_fElapsed; }

private:
    bool InitVideo();
    bool InitAudio();
    void DrawFrame(uint32_t frame);
    void PlaySoundPaused();

    char m_szPath[kMaxPath + 1];
    int m_nTargetWidth;
    int m_nTargetHeight;
    PYX::CMovieFile* m_pMovie;
    uint32_t m_nCurrentFrame;
    uint32_t m_nFrameCount;
    float m_fFrameDuration;
    ITexture* m_pTexture;
    CSound* m_pSound;
    CSoundAttributes* m_pPlayingSound;
    // One frame at the texture's size: 24-bit blue-green-red, rows bottom-up.
    unsigned char* m_pPixels;
    unsigned char* m_pAudioData;
    float m_fElapsed;
    bool m_bStarted;
};
