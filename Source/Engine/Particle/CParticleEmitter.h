#pragma once
// One particle effect playing at a place: it borrows a fixed number of particles
// from the shared pool when it loads an effect, releases them over time, moves and
// colours them, and draws them as point sprites through its own index buffer into
// the pool's vertex buffer. Emitters never copy vertex data. Its owner calls
// Destroy before deleting it (the destructor frees the particle vector only).

#include "CAlphaState.h"
#include "CPointSpriteState.h"
#include "Math3D.h"
#include "tColorf.h"
#include "tParticle.h"

#include <cstdint>
#include <vector>

class CEffectSetting;
class CEffectSettingsResource;
class CTextureResource;
class IIndexBuffer;

// Uniform on [min, max], both ends reachable; draws once from the process's one
// random sequence.
float getRandomMinMax(float min, float max);
// A unit vector; z is drawn first, then the angle.
tVector3 getRandomVector();

class CParticleEmitter {
public:
    static constexpr uint32_t kMaxEffectParticles = 5000;

    CParticleEmitter();
    ~CParticleEmitter();
    CParticleEmitter(const CParticleEmitter& other) = default;
    CParticleEmitter& operator=(const CParticleEmitter& other) = default;

    // Point sprite and alpha states; false without a pool.
    bool Setup();
    // Loads the effect (resource type 10) and its texture (type 0) and borrows the
    // particles. False without a resource and for an effect of more than 5,000
    // particles. Errors of the resource manager pass to the caller.
    bool LoadEffect(const char* file);
    // Uses a setting directly (no resource, no 5,000 limit), growing or shrinking
    // the borrowed particles to its count.
    void SetEmitter(const CEffectSetting* effect);
    // Restarts a playing emitter.
    void Play();
    void Reset();
    // Moves, fades and kills the particles, then releases new ones; false unless
    // playing with an effect.
    bool Update(float dt);
    void Render();
    // Gives the particles back to the pool and releases the index buffer and the
    // resources.
    bool Destroy();
    void SetRelease(float dt);
    void KillParticle(tParticle* p, int index);

    void SetupTimer(float seconds);
    // True while the emitter is still needed: particles alive, not timed, or still
    // emitting.
    bool UpdateTimer(float dt);

    void SetEmitterMatrix(const tMatrix4x4& world);
    static void MoveEmitter(tMatrix4x4& m, tVector3 translation, tVector3 rotation);
    static void RotateEmitter(tMatrix4x4& m, tVector3 angles);

    void SetEmitterColorMin(const tColorf& color) { m_ColorMin = color; }
    void SetEmitterColorMax(const tColorf& color) { m_ColorMax = color; }
    void SetEmitterScale(float scale) { m_fEmitterScale = scale; }
    void SetLifeScale(float scale) { m_fLifeScale = scale; }
    float GetLifeScale() const { return m_fLifeScale; }
    void SetParticleMovement(bool worldSpace) { m_bWorldSpace = worldSpace; }
    void SetEmitting(bool emitting) { m_bEmitting = emitting; }
    bool GetTimed() const { return m_bTimed; }
    uint32_t GetReleasedTotal() const { return m_nLiveCount; }
    const CEffectSetting* GetEffect() const { return m_pEffect; }

    bool GetPlaying() const { return m_bPlaying; }
    uint32_t GetParticleCount() const { return m_nParticleCount; }
    float GetCurrentSize() const { return m_fCurrentSize; }
    const std::vector<tParticle*>& GetParticles() const { return m_Particles; }
    const CPointSpriteState& GetPointSpriteState() const { return m_PointSpriteState; }
    const CAlphaState& GetAlphaState() const { return m_AlphaState; }
    const tMatrix4x4& GetEmitterMatrix() const { return m_EmitterMatrix; }
    const tMatrix4x4& GetOffsetMatrix() const { return m_OffsetMatrix; }
    IIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    const CTextureResource* GetTextureResource() const { return m_pTextureResource; }
    // The one kill counter of the process, shared by every one-shot emitter.
    static uint32_t GetKillCounter() { return s_nKillCounter; }

private:
    void BorrowParticles(bool resize);
    void ApplyEffect();
    void DrawVelocity(tParticle* p) const;
    tColorf BeginColor() const;
    void WriteVertex(const tParticle* p, const tColorf& color) const;

    bool m_bShrinking;
    bool m_bWorldSpace;
    bool m_bTimed;
    bool m_bEmitting;
    float m_fTimer;
    float m_fCurrentSize;
    float m_fEmitterScale;
    float m_fLifeScale;
    uint32_t m_nLiveCount;
    uint32_t m_nParticleCount;
    tMatrix4x4 m_OffsetMatrix;
    tMatrix4x4 m_EmitterMatrix;
    std::vector<tParticle*> m_Particles;
    CEffectSettingsResource* m_pEffectResource;
    const CEffectSetting* m_pEffect;
    CTextureResource* m_pTextureResource;
    IIndexBuffer* m_pIndexBuffer;
    CAlphaState m_AlphaState;
    CPointSpriteState m_PointSpriteState;
    tColorf m_ColorMax;
    tColorf m_ColorMin;
    tMatrix4x4 m_WorldMatrix;
    bool m_bPlaying;

    static uint32_t s_nKillCounter;
};
