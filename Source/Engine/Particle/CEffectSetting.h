#pragma once
// The description of one particle effect, read from a ".eft" file. Every emitter of
// the same effect shares one setting through the effect-settings resource; nothing
// writes these files at run time.

#include "MathTypes.h"
#include "tColorf.h"

#include <cstdint>

class CEffectSetting {
public:
    static constexpr unsigned kNameSize = 100;
    static constexpr unsigned kTextureSize = 256;

    // Sets nothing: the resource calls Load at once.
    CEffectSetting() {}
    CEffectSetting(const CEffectSetting& other);
    CEffectSetting& operator=(const CEffectSetting& other);

    // False when the file cannot be opened (the setting is left as it was). A file
    // that is cut short or whose names do not fit their fields is refused: the
    // setting is cleared, the error (naming the file) goes to the log, and the
    // result is false.
    bool Load(const char* path);
    // Empty names, every number, vector, colour and flag zero.
    void Clear();

    bool m_bAccelerate;
    bool m_bOneShot;
    bool m_bDieWhenFaded;
    bool m_bAdditive;
    bool m_bDirectional;
    bool m_bRandomSpawnArea;
    bool m_bWorldSpace;
    char m_Name[kNameSize];
    char m_Texture[kTextureSize];
    float m_fSpawnHalfSize;
    float m_fLifeMin;
    float m_fLifeMax;
    float m_fBeginSize;
    float m_fEndSize;
    float m_fSpeed;
    int32_t m_nEmissionRate;
    uint32_t m_nMaxParticles;
    tVector3 m_vAcceleration;
    tVector3 m_vVelocityMin;
    tVector3 m_vVelocityMax;
    tVector3 m_vEmitterOffset;
    tVector3 m_vEmitterRotation;
    tColorf m_BeginColor;
    tColorf m_EndColor;

private:
    void CopyFrom(const CEffectSetting& other);
};
