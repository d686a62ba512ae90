#pragma once
// One loaded sound or stream. Sound resources own one each; the movie player makes
// one from the soundtrack it holds in memory.

namespace PYX {
class CAudioSound;
}

class CSound {
public:
    enum Kind {
        KIND_2D_STREAM = 1,
        KIND_2D_SAMPLE = 2,
        KIND_3D_STREAM = 3,
        KIND_3D_SAMPLE = 4,
        KIND_MEMORY_STREAM = 5,
    };

    CSound();
    ~CSound();
    // One owner per loaded sound: a copy would release it twice.
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // For kind 5, file points to the image of a sound file in memory, length bytes
    // long, which must outlive the sound; the name is then left as it was. False
    // when the sound manager has no device or the sound was refused; a kind outside
    // 1 to 5 makes nothing and is not an error.
    bool Create(const char* file, int kind, unsigned length);
    bool Destroy();

    const char* GetFileName() const { return m_szFileName; }
    int GetKind() const { return m_nKind; }
    PYX::CAudioSound* GetFMODSound() const { return m_pSound; }

private:
    char m_szFileName[256];
    int m_nKind;
    PYX::CAudioSound* m_pSound;
};
