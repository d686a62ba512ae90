/*
 * Plays one effect with particles borrowed from the shared factory. LoadEffect or SetEmitter picks
 * the setting, borrows particles to match and calls ApplyEffect; Play then lets Update run, which
 * ages, moves and colours the live particles, kills the expired ones and calls SetRelease for new
 * ones. New positions and colours go to the particle's own vertex in the factory's buffer, which
 * Render draws through this emitter's index buffer. The factory must exist before an effect is
 * loaded. Emitters share the kill counter and the random sequence, so the order in which they
 * update affects their results.
 */
#include "CParticleEmitter.h"

#include "CEffectSetting.h"
#include "CEffectSettingsResource.h"
#include "CParticleFactory.h"
#include "CResourceManager.h"
#include "CTextureResource.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "PainterTypes.h"
#include "Random.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cmath>

uint32_t CParticleEmitter::s_nKillCounter = 0;

namespace {

// 1 / 32767 as the effects were tuned with it.
constexpr float kRandomScale = 3.0518509e-5f;

tColorf Multiply(const tColorf& a, const tColorf& b)
{
    return tColorf{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

tColorf Lerp(const tColorf& a, const tColorf& b, float t)
{
    return tColorf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

IVertexBuffer* PoolBuffer()
{
    return CParticleFactory::GetInstance()->GetVertBuffer();
}

template <typename T>
void ReleaseResource(T*& resource)
{
    if (resource == nullptr)
        return;
    T* held = resource;
    resource = nullptr;
    held->Release();
}

}  // namespace

float getRandomMinMax(float min, float max)
{
    return min + static_cast<float>(PYX::Rand()) * kRandomScale * (max - min);
}

tVector3 getRandomVector()
{
    const float z = 2.0f * static_cast<float>(PYX::Rand()) * kRandomScale - 1.0f;
    // Rounding can push z * z just past 1; the clamp keeps the root from becoming NaN. An even
    // spread in z with an even spread of the angle covers the sphere evenly.
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    const float theta = static_cast<float>(PYX::Rand()) * kRandomScale * 6.28f - 3.14f;
    return tVector3{r * std::cos(theta), r * std::sin(theta), z};
}

CParticleEmitter::CParticleEmitter()
    : m_bShrinking(false), m_bWorldSpace(false), m_bTimed(false), m_bEmitting(true), m_fTimer(0.0f),
      m_fCurrentSize(0.0f), m_fEmitterScale(1.0f), m_fLifeScale(1.0f), m_nLiveCount(0), m_nParticleCount(0),
      m_pEffectResource(nullptr), m_pEffect(nullptr), m_pTextureResource(nullptr), m_pIndexBuffer(nullptr),
      m_ColorMax{1, 1, 1, 1}, m_ColorMin{1, 1, 1, 1}, m_bPlaying(false)
{
    MatrixIdentity(m_OffsetMatrix);
    MatrixIdentity(m_EmitterMatrix);
    MatrixIdentity(m_WorldMatrix);
    Setup();
}

CParticleEmitter::~CParticleEmitter() = default;

bool CParticleEmitter::Setup()
{
    if (CParticleFactory::GetInstance() == nullptr)
        return false;
    m_PointSpriteState.SetEnabled(true);
    m_PointSpriteState.SetCurrSize(25.0f);
    m_PointSpriteState.SetSizeMin(1.0f);
    m_PointSpriteState.SetSizeMax(100.0f);
    m_PointSpriteState.SetFade(60.0f);
    m_PointSpriteState.SetAttenuation(1.0f, 0.0f, 0.01f);
    m_AlphaState.SetEnabled(true);
    m_AlphaState.SetTest(true);
    m_AlphaState.SetFunction(5);
    m_AlphaState.SetRef(1);
    m_AlphaState.SetSrcCoeff(2);
    m_AlphaState.SetDestCoeff(4);
    return true;
}

void CParticleEmitter::BorrowParticles(bool resize)
{
    CParticleFactory* pool = CParticleFactory::GetInstance();
    // Particles already held count as available: with 20 held, 30 unused and a maximum of 100, the
    // emitter asks for 50.
    m_nParticleCount = std::min(pool->GetUnused() + static_cast<uint32_t>(m_Particles.size()), m_pEffect->m_nMaxParticles);
    IPainter* renderer = pool->GetRenderer();
    if (m_pIndexBuffer == nullptr && renderer != nullptr) {
        m_pIndexBuffer = renderer->CreateIndexBuffer();
        m_pIndexBuffer->Create(m_nParticleCount, nullptr, true);
    } else if (m_pIndexBuffer != nullptr && (resize || m_pIndexBuffer->GetNumIndices() < m_nParticleCount)) {
        // The indices of every particle must fit before they are written.
        m_pIndexBuffer->Resize(m_nParticleCount);
    }
    pool->AssignParticles(m_nParticleCount, m_Particles, m_pIndexBuffer);
    // The vector, not the request, says how many particles were really given.
    m_nParticleCount = static_cast<uint32_t>(m_Particles.size());
}

void CParticleEmitter::ApplyEffect()
{
    // The effect's own texture replaces any held before; it is taken before the old
    // one goes, so a texture both effects share stays loaded.
    CTextureResource* texture = nullptr;
    if (m_pEffect->m_Texture[0] != '\0')
        texture = static_cast<CTextureResource*>(
            CResourceManager::GetInstance()->LoadResource(m_pEffect->m_Texture, RESOURCE_TEXTURE));
    ReleaseResource(m_pTextureResource);
    m_pTextureResource = texture;
    m_fCurrentSize = m_pEffect->m_fBeginSize;
    m_bShrinking = m_pEffect->m_fEndSize - m_pEffect->m_fBeginSize < 0.0f;
    m_AlphaState.SetDestCoeff(m_pEffect->m_bAdditive ? 0 : 4);
    m_bWorldSpace = m_pEffect->m_bWorldSpace;
    MoveEmitter(m_OffsetMatrix, m_pEffect->m_vEmitterOffset, m_pEffect->m_vEmitterRotation);
    MatrixMultiply(m_EmitterMatrix, m_OffsetMatrix, m_WorldMatrix);
    SetRelease(0.0f);
}

bool CParticleEmitter::LoadEffect(const char* file)
{
    // A second effect replaces the first; its resources are not kept.
    ReleaseResource(m_pTextureResource);
    ReleaseResource(m_pEffectResource);
    m_pEffect = nullptr;
    m_pEffectResource =
        static_cast<CEffectSettingsResource*>(CResourceManager::GetInstance()->LoadResource(file, RESOURCE_EFFECT_SETTINGS));
    if (m_pEffectResource == nullptr)
        return false;
    m_pEffect = m_pEffectResource->GetEffectSettings();
    if (m_pEffect == nullptr || m_pEffect->m_nMaxParticles > kMaxEffectParticles)
        return false;
    // This path only grows the loan; an emitter that already holds more particles keeps them.
    // SetEmitter is the one that gives a surplus back.
    if (m_nParticleCount < m_pEffect->m_nMaxParticles)
        BorrowParticles(false);
    ApplyEffect();
    return true;
}

void CParticleEmitter::SetEmitter(const CEffectSetting* effect)
{
    if (effect == nullptr)
        return;
    // The setting is not copied, so the caller must keep it alive while this emitter uses it.
    m_pEffect = effect;
    if (m_nParticleCount < effect->m_nMaxParticles) {
        BorrowParticles(true);
    } else if (m_nParticleCount > effect->m_nMaxParticles) {
        std::vector<tParticle*> surplus;
        // Particles leave from the back, so the last particle and the last index go together: from
        // 5 down to 3, the indices at 4 and then 3 are overwritten before the buffer shrinks.
        while (m_nParticleCount > effect->m_nMaxParticles && !m_Particles.empty()) {
            tParticle* p = m_Particles.back();
            m_Particles.pop_back();
            if (p->alive && m_nLiveCount > 0)
                --m_nLiveCount;
            p->inUse = p->alive = p->active = false;
            // The next emitter to borrow it draws its vertex at once: it must not
            // show this effect's last colour there.
            if (IVertexBuffer* buffer = PoolBuffer())
                buffer->SetColor(p->vertexIndex, 0);
            surplus.push_back(p);
            if (m_pIndexBuffer != nullptr) {
                m_pIndexBuffer->SetIndex(m_nParticleCount - 1, 0xFFFFFFFFu);
                m_pIndexBuffer->SetCacheDirty(true);
            }
            --m_nParticleCount;
        }
        CParticleFactory::GetInstance()->ReleaseParticles(surplus);
        CParticleFactory::GetInstance()->UpdateFactory();
        if (m_pIndexBuffer != nullptr)
            m_pIndexBuffer->Resize(effect->m_nMaxParticles);
    }
    ApplyEffect();
}

void CParticleEmitter::MoveEmitter(tMatrix4x4& m, tVector3 translation, tVector3 rotation)
{
    MatrixTranslate(m, translation);
    tMatrix4x4 r;
    MatrixIdentity(r);
    RotateEmitter(r, rotation);
    MatrixMultiply(m, m, r);
}

void CParticleEmitter::RotateEmitter(tMatrix4x4& m, tVector3 angles)
{
    tMatrix4x4 rotation;
    // Rotations do not commute, so the X, Y, Z order is part of what an effect's angles mean.
    MatrixMultiply(m, m, MatrixRotationX(rotation, angles.x));
    MatrixMultiply(m, m, MatrixRotationY(rotation, angles.y));
    MatrixMultiply(m, m, MatrixRotationZ(rotation, angles.z));
}

void CParticleEmitter::SetEmitterMatrix(const tMatrix4x4& world)
{
    m_WorldMatrix = world;
    // Rebuilt from the untouched offset each time, so repeated calls do not pile up movement.
    MatrixMultiply(m_EmitterMatrix, m_OffsetMatrix, m_WorldMatrix);
}

void CParticleEmitter::Play()
{
    if (m_pEffect == nullptr)
        return;
    if (m_bPlaying) {
        Reset();
        SetRelease(0.0f);
    }
    // Must come after Reset, which clears the flag.
    m_bPlaying = true;
}

tColorf CParticleEmitter::BeginColor() const
{
    // Tints the effect's own colour: a begin red of 0.8 with a minimum red of 0.5 gives 0.4. The
    // effect is read unchecked, so callers must have one.
    return Multiply(m_pEffect->m_BeginColor, m_ColorMin);
}

void CParticleEmitter::WriteVertex(const tParticle* p, const tColorf& color) const
{
    if (IVertexBuffer* buffer = PoolBuffer()) {
        buffer->SetPosition(p->vertexIndex, p->position);
        buffer->SetColor(p->vertexIndex, PackParticleColor(color));
    }
}

// Takes three numbers from the shared random sequence, z first; another order would turn the same
// sequence into different particles.
void CParticleEmitter::DrawVelocity(tParticle* p) const
{
    const tVector3& min = m_pEffect->m_vVelocityMin;
    const tVector3& max = m_pEffect->m_vVelocityMax;
    p->velocity.z = getRandomMinMax(min.z, max.z);
    p->velocity.y = getRandomMinMax(min.y, max.y);
    p->velocity.x = getRandomMinMax(min.x, max.x);
}

void CParticleEmitter::SetRelease(float dt)
{
    if (m_pEffect == nullptr || m_nLiveCount >= m_pEffect->m_nMaxParticles || !m_bEmitting)
        return;
    // The rate is a share of the maximum per second, rounded up on every call: rate 2, dt 0.016
    // and a maximum of 100 give 3.2, so 4 are wanted. A dt of 0 wants none, and even a tiny
    // positive product wants one.
    const float wanted =
        std::ceil(static_cast<float>(m_pEffect->m_nEmissionRate) * dt * static_cast<float>(m_pEffect->m_nMaxParticles));
    // Bounded first: no count of a file makes the conversion undefined.
    const uint32_t n = wanted > 0.0f ? static_cast<uint32_t>(std::fmin(wanted, static_cast<float>(m_Particles.size())))
                                     : 0u;
    uint32_t released = 0;
    for (size_t i = 0; i < m_Particles.size() && released < n; ++i) {
        tParticle* p = m_Particles[i];
        if (p->active)
            continue;
        if (m_pEffect->m_bRandomSpawnArea) {
            const float half = m_pEffect->m_fSpawnHalfSize;
            const float w = getRandomMinMax(-half, half);
            const float u = getRandomMinMax(-half, half);
            p->position = tVector3{u, 0.0f, w};
        }
        // World-space particles take the emitter's translation once, at release, and stay behind
        // when it moves. The others keep local positions, which Render places with the full
        // matrix.
        if (m_bWorldSpace) {
            p->position.x += m_EmitterMatrix[12];
            p->position.y += m_EmitterMatrix[13];
            p->position.z += m_EmitterMatrix[14];
        }
        ++m_nLiveCount;
        p->alive = p->active = true;
        p->life = getRandomMinMax(m_pEffect->m_fLifeMin, m_pEffect->m_fLifeMax) * m_fLifeScale;
        DrawVelocity(p);
        if (m_pEffect->m_bDirectional)
            Vect3Normalize(p->velocity, p->velocity);
        p->acceleration = m_pEffect->m_vAcceleration;
        p->color = BeginColor();
        WriteVertex(p, p->color);
        ++released;
    }
}

bool CParticleEmitter::Update(float dt)
{
    if (!m_bPlaying || m_pEffect == nullptr)
        return false;
    const tColorf begin = BeginColor();
    const tColorf end = Multiply(m_pEffect->m_EndColor, m_ColorMax);
    const size_t count = std::min<size_t>(m_nParticleCount, m_Particles.size());
    for (size_t i = 0; i < count; ++i) {
        tParticle* p = m_Particles[i];
        if (!p->alive || !p->active)
            continue;
        if (p->age >= p->life ||
            (m_pEffect->m_bOneShot && m_pEffect->m_bDieWhenFaded && p->color.a <= m_pEffect->m_EndColor.a)) {
            KillParticle(p, static_cast<int>(i));
            continue;
        }
        if (m_pEffect->m_bAccelerate) {
            tVector3 dv;
            Vect3Add(p->velocity, p->velocity, Vect3Scale(dv, p->acceleration, dt));
        }
        tVector3 step;
        Vect3Scale(step, p->velocity, dt);
        // The velocity was made unit length at release, so the speed comes in here: without
        // acceleration, speed 3 and dt 0.1 give a step of 0.3.
        if (m_pEffect->m_bDirectional)
            Vect3Scale(step, step, m_pEffect->m_fSpeed);
        Vect3Add(p->position, p->position, step);
        // Taken before the age grows, so a particle of age 0 shows the begin colour. Past the life
        // test above, an age of 0 or more implies a positive life and a t below 1: age 0.5 of life
        // 2 gives 0.25.
        const float t = p->age / p->life;
        p->age += dt;
        p->color = Lerp(begin, end, t);
        WriteVertex(p, p->color);
    }
    // Runs after the loop, so a particle killed above can be reused at once, and new ones are not
    // moved by a dt from before their release.
    SetRelease(dt);
    const float beginSize = m_pEffect->m_fBeginSize, endSize = m_pEffect->m_fEndSize;
    // The size belongs to the whole emitter and moves by 1 percent of the difference per update,
    // whatever dt is: from 10 to 20 it grows 0.1 a call for about 100 calls, then stops within one
    // step of the end size.
    if ((m_bShrinking && m_fCurrentSize > endSize) || (!m_bShrinking && m_fCurrentSize < endSize))
        m_fCurrentSize += (endSize - beginSize) * 0.01f;
    m_PointSpriteState.SetCurrSize(m_fEmitterScale * m_fCurrentSize);
    return true;
}

void CParticleEmitter::KillParticle(tParticle* p, int)
{
    // In this branch the particle stays active and in the live count, so SetRelease does not hand
    // it out again while the effect runs.
    if (m_pEffect->m_bOneShot) {
        // Dead particles of a one-shot effect stay alive and count again at every
        // update; the effect ends once the shared counter meets this emitter's count.
        if (++s_nKillCounter == m_nParticleCount) {
            m_nLiveCount = 0;
            m_bPlaying = false;
            s_nKillCounter = 0;
            Reset();
        }
        return;
    }
    p->position = tVector3();
    // Life and velocity are drawn again at release, where the life scale applies, yet these draws
    // still advance the shared random sequence.
    p->life = getRandomMinMax(m_pEffect->m_fLifeMin, m_pEffect->m_fLifeMax);
    DrawVelocity(p);
    tColorf color = BeginColor();
    // The vertex keeps its place in the index buffer; alpha 0 hides it until the next release
    // writes a new colour.
    color.a = 0.0f;
    p->color = color;
    WriteVertex(p, color);
    // SetRelease does not set the age. Left at its old value, it would let a reused particle die
    // at its first update.
    p->age = 0.0f;
    p->alive = p->active = false;
    // The count is unsigned: lowering it from 0 would wrap to 4294967295.
    if (m_nLiveCount > 0)
        --m_nLiveCount;
}

void CParticleEmitter::Reset()
{
    if (m_pEffect == nullptr)
        return;
    m_bPlaying = false;
    for (tParticle* p : m_Particles) {
        p->alive = p->active = false;
        p->position = tVector3();
        p->velocity = tVector3();
        p->color = tColorf();
        p->age = 0.0f;
        WriteVertex(p, p->color);
    }
    m_nLiveCount = 0;
    m_fCurrentSize = m_pEffect->m_fBeginSize;
    m_PointSpriteState.SetCurrSize(m_pEffect->m_fBeginSize);
}

void CParticleEmitter::Render()
{
    CParticleFactory* pool = CParticleFactory::GetInstance();
    IPainter* renderer = pool->GetRenderer();
    if (!m_bPlaying || m_pTextureResource == nullptr || m_pTextureResource->GetTexture() == nullptr ||
        renderer == nullptr || m_pIndexBuffer == nullptr || pool->GetVertBuffer() == nullptr)
        return;
    const CPointSpriteState* currentSprite = renderer->GetPointSpriteState();
    const CAlphaState* currentAlpha = renderer->GetAlphaState();
    // Copied by value, since the calls below change the renderer's state and the pointers might
    // then show the new one.
    const CPointSpriteState savedSprite = currentSprite != nullptr ? *currentSprite : CPointSpriteState();
    const CAlphaState savedAlpha = currentAlpha != nullptr ? *currentAlpha : CAlphaState();
    // World-space positions already include the emitter's place; its matrix would add it twice.
    if (m_bWorldSpace)
        renderer->ClearMatrix(MATRIX_WORLD);
    else
        renderer->SetMatrix(MATRIX_WORLD, m_EmitterMatrix);
    renderer->SetTexture(0, const_cast<ITexture*>(m_pTextureResource->GetTexture()));
    renderer->SetAlphaState(m_AlphaState, false);
    renderer->SetPointSpriteState(m_PointSpriteState, false);
    renderer->DrawIndexedPrimitive(m_pIndexBuffer, pool->GetVertBuffer(), PRIMITIVE_POINTS);
    renderer->SetPointSpriteState(savedSprite, false);
    renderer->SetAlphaState(savedAlpha, false);
    renderer->DisableTexture(0);
}

bool CParticleEmitter::Destroy()
{
    IVertexBuffer* buffer = PoolBuffer();
    // The particles are cleared while still held; after the hand-back they may belong to another
    // emitter.
    for (tParticle* p : m_Particles) {
        if (buffer != nullptr)
            buffer->SetColor(p->vertexIndex, 0);
        p->alive = p->active = p->inUse = false;
        p->life = 0.0f;
    }
    m_nParticleCount = 0;
    CParticleFactory::GetInstance()->ReleaseParticles(m_Particles);
    if (m_pIndexBuffer != nullptr) {
        m_pIndexBuffer->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pIndexBuffer);
    }
    ReleaseResource(m_pTextureResource);
    ReleaseResource(m_pEffectResource);
    // The setting may live in the resource just released.
    m_pEffect = nullptr;
    return true;
}

void CParticleEmitter::SetupTimer(float seconds)
{
    m_fTimer = seconds;
    m_bTimed = true;
}

bool CParticleEmitter::UpdateTimer(float dt)
{
    m_fTimer -= dt;
    // Strictly below zero: 1 second at dt 0.5 reaches 0.5, then 0, and emission stops at the third
    // call. SetupTimer alone does not switch it back on.
    if (m_bTimed && m_fTimer < 0.0f)
        m_bEmitting = false;
    return m_nLiveCount > 0 || !m_bTimed || m_bEmitting;
}
