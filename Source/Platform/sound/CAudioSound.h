#pragma once
// One sound opened by CAudioSystem: a sample decoded whole into one buffer, or a
// stream that each playing decodes from its file (or file image in memory) while it
// plays. The owner deletes it through the memory manager; that stops every channel
// still playing it. It may outlive its system: it then holds nothing and plays no more.

#include <string>

namespace PYX {

class CAudioSystem;

class CAudioSound {
public:
    ~CAudioSound();
    CAudioSound(const CAudioSound&) = delete;
    CAudioSound& operator=(const CAudioSound&) = delete;

    bool IsStream() const;
    bool Is3D() const;
    int GetChannels() const { return m_nChannels; }
    int GetRate() const { return m_nRate; }

private:
    friend class CAudioSystem;
    friend class CAudioChannel;

    CAudioSound(CAudioSystem* pSystem, unsigned flags);

    CAudioSystem* m_pSystem;
    unsigned m_nFlags;
    unsigned m_nBuffer = 0;           // samples: the OpenAL buffer
    std::string m_Path;               // streams from a file
    const void* m_pData = nullptr;    // streams from memory (not owned)
    unsigned m_nLength = 0;
    int m_nChannels = 0;
    int m_nRate = 0;
};

}  // namespace PYX
