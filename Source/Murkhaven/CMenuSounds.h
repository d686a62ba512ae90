#pragma once
// "MenuCycle.wav" (the focus or a value moves) and "MenuConfirm.wav" (an entry is
// confirmed or a page left), loaded into the owner's bucket and played as effects.

class CResourceBucket;
class CSound;

class CMenuSounds {
public:
    void Load(CResourceBucket& bucket);
    void Forget() { m_pCycle = m_pConfirm = nullptr; }
    void PlayCycle() const { Play(m_pCycle); }
    void PlayConfirm() const { Play(m_pConfirm); }
    static void Play(const CSound* sound);

private:
    const CSound* m_pCycle = nullptr;
    const CSound* m_pConfirm = nullptr;
};
