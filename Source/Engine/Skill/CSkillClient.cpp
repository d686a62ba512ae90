/*
 * Runs a skill's visible side as a timed sequence: UseSkill starts the cast, and Update counts one
 * timer down through the cast and then the active time. Effects come in three phases: 0 at the
 * start, 1 halfway through the active time and 2 at its end. A projectile skill skips phase 0 in
 * UseSkill and stops after the cast. Each phase can start post effects, further CSkillClient
 * objects that begin in the active state and are handed to the same level manager.
 */
#include "CSkillClient.h"

#include "CModelInstance.h"
#include "CSceneQuadNode.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "EntityTypes.h"
#include "IBaseCharacter.h"
#include "IBaseEntity.h"
#include "SkillSounds.h"
#include "core/MemManager.h"
#include "tColorf.h"

namespace {

constexpr int kSkillTypeFinisher = 1;
constexpr int kTargetMethodProjectile = 1;
constexpr float kFlashLife = 0.1f;
constexpr float kTrailWidth = 0.005f;
constexpr float kTrailFade = 0.125f;
constexpr uint32_t kTrailPoints = 100;
constexpr uint8_t kEndEffectDrawSet = 7;

const tMatrix4x4& OwnerPlacement(IBaseEntity& owner)
{
    static const tMatrix4x4 kNone{};
    // Returns a reference to the node's own matrix or to a shared default one; the callers here
    // copy it before they spawn anything.
    return owner.GetSpatialNode() != nullptr ? owner.GetSpatialNode()->GetLocal() : kNone;
}

CSceneFrame* FindFrame(ISceneNode* root, const char* name)
{
    ISceneNode* node = root != nullptr ? root->FindNode(name) : nullptr;
    // A node found by name may be of another type, so the type is checked before the cast.
    return node != nullptr && node->IsType(SCENE_NODE_FRAME) ? static_cast<CSceneFrame*>(node) : nullptr;
}

}  // namespace

CSkillClient::CSkillClient() : m_nOwnerID(PYX::NO_ENTITY) {}

CSkillClient::~CSkillClient()
{
    IBaseSkill::Kill();
}

bool CSkillClient::Init(const CSkillSetting* setting, IBaseEntity* owner, bool post)
{
    if (!IBaseSkill::Init(setting, owner, post))
        return false;
    m_nOwnerID = owner != nullptr ? owner->GetID() : PYX::NO_ENTITY;
    // Attack speed works as a factor on the time: a duration of 2 at a speed of 0.5 lasts 1.
    m_fDuration = setting->GetDuration() * (owner != nullptr ? owner->GetAttackSpeed() : 1.0f);
    return true;
}

bool CSkillClient::PlayerColour(uint16_t id, tColorf& colour)
{
    static const tColorf kColours[PYX::NUM_PLAYER_SLOTS] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    if (id >= PYX::NUM_PLAYER_SLOTS)
        return false;
    colour = kColours[id];
    return true;
}

IBaseEntity* CSkillClient::CurrentOwner(CServerLevelManager* manager)
{
    // An ordinary skill keeps its owner pointer. A post effect can outlast its owner, so it looks
    // the owner up by ID on each call: low IDs are player slots, IDs from kFirstEntityID on belong
    // to the entity manager, and an ID between the two finds nobody.
    if (!m_bPost)
        return m_pOwner;
    m_pOwner = nullptr;
    if (manager == nullptr)
        return nullptr;
    if (m_nOwnerID < PYX::NUM_PLAYER_SLOTS) {
        IBaseCharacter* character = manager->GetCharacters()[m_nOwnerID];
        m_pOwner = character != nullptr ? character->GetEntity() : nullptr;
    } else if (m_nOwnerID >= CServerLevelManager::kFirstEntityID) {
        m_pOwner = manager->GetEntityManager().GetEntity(m_nOwnerID);
    }
    return m_pOwner;
}

bool CSkillClient::UseSkill(CServerLevelManager* manager)
{
    IBaseEntity* owner = CurrentOwner(manager);
    // A skill that is casting or active is refused, since a restart would reset its timer and
    // flags midway.
    if (m_bActive || m_bCasting || m_pSetting == nullptr || owner == nullptr)
        return false;
    m_bDone = false;
    m_bSpawnProjectile = false;
    // Worked out again on each use, because the owner's attack speed may have changed since Init.
    m_fDuration = m_pSetting->GetDuration() * owner->GetAttackSpeed();
    if (m_pSetting->GetSkillType() == kSkillTypeFinisher && manager != nullptr)
        Flash(*owner, *manager);
    owner->SetActiveSkill(this);
    // The position has to be set before SpawnEffects, which plays its sounds there.
    if (owner->GetSpatialNode() != nullptr)
        SetPosition(owner->GetSpatialNode()->GetLocalPosition());
    m_bCasting = true;
    m_fTimer = m_pSetting->GetCastTime();
    if (m_pSetting->GetTargetMethod() != kTargetMethodProjectile)
        SpawnEffects(0, manager);
    if (manager != nullptr) {
        manager->AddSkill(this);
        SpawnTrail(*owner, *manager);
    }
    return true;
}

void CSkillClient::Flash(IBaseEntity& owner, CServerLevelManager& manager)
{
    tColorf colour{1.0f, 1.0f, 1.0f, 0.0f};
    PlayerColour(owner.GetID(), colour);
    // PlayerColour writes an alpha of 1 for a player, so the alpha is cleared after the call. An
    // owner outside the player slots keeps the white.
    colour.a = 0.0f;
    const tMatrix4x4 placement = OwnerPlacement(owner);
    uint32_t id = 0;
    manager.SpawnEmitter("FinisherGeneric.eft", placement, id, kFlashLife, 1.0f, &colour, &colour, nullptr);
}

void CSkillClient::SpawnTrail(IBaseEntity& owner, CServerLevelManager& manager)
{
    CSceneFrame* hi = FindFrame(owner.GetSpatialNode(), "weaponHi");
    CSceneFrame* lo = FindFrame(owner.GetSpatialNode(), "weaponLo");
    if (hi == nullptr || lo == nullptr)
        return;
    tColorf colour{0.0f, 0.0f, 0.0f, 0.0f};
    PlayerColour(owner.GetID(), colour);
    tColorf head = colour;
    head.a = 0.5f;
    tColorf tail = colour;
    tail.a = 0.0f;
    tColorf clear{0.0f, 0.0f, 0.0f, 0.0f};
    tColorf clear2 = clear;
    const float cast = m_pSetting->GetCastTime();
    // A projectile skill has no active time, so its trail covers the cast alone: with a cast of
    // 0.5 and a duration of 1 it lives 0.5, otherwise 1.5.
    const float life = m_pSetting->GetTargetMethod() == kTargetMethodProjectile ? cast : m_fDuration + cast;
    uint32_t id = 0;
    manager.SpawnTrail(hi, lo, head, tail, clear, clear2, id, life, kTrailWidth, kTrailFade, kTrailPoints,
                       owner.GetSpatialNode());
}

void CSkillClient::Update(float, CServerLevelManager* manager)
{
    if (m_bPost && CurrentOwner(manager) == nullptr) {
        // The owner is gone: the effect ends without its phases.
        m_bCasting = false;
        m_bActive = false;
        return;
    }
    const float frame = CTimer::GetInstance()->GetTimeSinceLast();
    if (m_bCasting) {
        // This check stands before the one for the end of the cast, so the flag is set in time
        // even when one long frame passes both the middle and the end.
        if (m_fTimer <= GetCastTime() * 0.5f && !m_bSpawnProjectile && m_pSetting != nullptr &&
            m_pSetting->GetTargetMethod() == kTargetMethodProjectile)
            m_bSpawnProjectile = true;
        if (m_fTimer <= 0.0f) {
            m_bCasting = false;
            // A projectile skill ends here and lets go of its owner; any other goes on to the
            // active time with a full timer.
            m_bActive = !m_bSpawnProjectile;
            if (m_bSpawnProjectile && !m_bPost && m_pOwner != nullptr)
                m_pOwner->SetActiveSkill(nullptr);
            m_fTimer = m_fDuration;
        }
    }
    if (m_bActive) {
        // m_bDone keeps phase 1 to a single run. With a duration of 0, phase 1 and the end both
        // follow in the same call as the end of the cast.
        if (m_fTimer <= m_fDuration * 0.5f && !m_bDone) {
            m_bDone = true;
            SpawnEffects(1, manager);
        }
        if (m_fTimer <= 0.0f) {
            Finish(manager);
            return;
        }
    }
    // The timer falls after the checks, so a time that runs out in this frame is acted on in the
    // next Update.
    m_fTimer -= frame;
}

void CSkillClient::Finish(CServerLevelManager* manager)
{
    // A post effect was never set as the owner's active skill, so it must not clear the one that
    // is.
    if (!m_bPost && m_pOwner != nullptr)
        m_pOwner->SetActiveSkill(nullptr);
    SpawnEffects(2, manager);
    m_bActive = false;
}

void CSkillClient::SpawnEffects(unsigned phase, CServerLevelManager* manager)
{
    if (m_pSetting == nullptr)
        return;
    // Sounds need no manager, so they play before the check for one.
    PYX::PlaySkillSounds(*m_pSetting, phase, m_SpatialNode.GetLocalPosition());
    if (manager == nullptr)
        return;
    SpawnParticles(phase, *manager);
    SpawnPostEffects(phase, *manager);
}

void CSkillClient::SpawnParticles(unsigned phase, CServerLevelManager& manager)
{
    IBaseEntity* owner = CurrentOwner(&manager);
    for (const char* name : m_pSetting->GetParticleEffects(static_cast<int>(phase))) {
        uint32_t id = 0;
        if (phase == 2) {
            // Without a scene the node would belong to no one.
            if (manager.GetSceneManager().GetSceneRoot() == nullptr)
                continue;
            // The end effect stays where the skill was used, in a node the scene owns.
            CSceneQuadNode* node = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
            node->SetLocal(m_SpatialNode.GetLocal());
            const float range = m_pSetting->GetRange();
            node->SetupAABB(tVector3{-range, -range, -range}, tVector3{range, range, range});
            node->SetDrawSet(kEndEffectDrawSet, false);
            // The node is attached before its world matrix is brought up to date, since the
            // emitter is placed by that matrix.
            manager.GetSceneManager().AttachNode(node);
            if (node->GetDirty())
                node->UpdateWorld();
            manager.SpawnEmitter(name, node->GetWorld(), id, 0.1f, 1.0f, nullptr, nullptr, node);
        } else if (owner != nullptr) {
            const tMatrix4x4 placement = OwnerPlacement(*owner);
            manager.SpawnEmitter(name, placement, id, m_pSetting->GetDuration(), 0.0f, nullptr, nullptr, nullptr);
        }
    }
}

void CSkillClient::SpawnPostEffects(unsigned phase, CServerLevelManager& manager)
{
    IBaseEntity* owner = CurrentOwner(&manager);
    // A post effect's Init reads its owner's node: without an owner there are none.
    if (owner == nullptr)
        return;
    for (const CSkillSetting* post : m_pSetting->GetPostEffects(static_cast<int>(phase))) {
        CSkillClient* skill = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(skill, 1);
        skill->Init(post, owner, true);
        // Init has scaled the duration by the owner's attack speed; a post effect runs for the
        // plain duration of its setting.
        skill->m_fDuration = post->GetDuration();
        skill->m_bCasting = false;
        // A post effect has no cast: it starts active, and its phase 0 is played below instead of
        // in UseSkill.
        skill->m_bActive = true;
        skill->m_bSpawnProjectile = false;
        skill->m_bDone = false;
        skill->m_fTimer = skill->m_fDuration * skill->m_fDuration;
        skill->SetPosition(m_SpatialNode.GetLocalPosition());
        manager.AddSkill(skill);
        // This call starts the phase 0 post effects of the post effect itself, so a chain of such
        // settings has to come to an end.
        skill->SpawnEffects(0, &manager);
    }
}
