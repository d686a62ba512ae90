#pragma once
// The resource of the four sound types: a 3D stream (6), a 3D sample (7), a 2D
// stream (8) or a 2D sample (9), each one CSound. The manager gives the resource its
// exact type before Create.

#include "IResource.h"

class CSound;

class CSoundResource : public IResource {
public:
    CSoundResource();
    ~CSoundResource() override;

    // A sound that does not load leaves a resource whose sound plays nothing.
    void Create(const char* path) override;
    void Destroy() override;

    const CSound* GetSound() const { return m_pSound; }

private:
    void ReleaseSound();

    CSound* m_pSound;
};
