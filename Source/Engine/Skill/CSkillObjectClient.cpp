#include "CSkillObjectClient.h"

#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillClient.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "CreatureLogic.h"
#include "EntityTypes.h"
#include "IBaseEntity.h"
#include "SkillSounds.h"
#include "Vector.h"
#include "core/MemManager.h"

namespace {

constexpr uint8_t kDrawSet = 7;
constexpr unsigned kEndPhase = 2;
constexpr float kEndEffectLife = 0.1f;

tMatrix4x4 Identity()
{
    tMatrix4x4 m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

void SetupNode(CSceneQuadNode& node, const tVector3& position, float range)
{
    node.SetLocalPosition(position);
    node.SetDirty(true);
    node.SetupAABB(tVector3{-range, -range, -range}, tVector3{range, range, range});
    node.SetDrawSet(kDrawSet, true);
}

}  // namespace

CSkillObjectClient::CSkillObjectClient() : m_nOwnerID(PYX::NO_ENTITY)
{
    // The object owns its node; the scene must not delete it.
    m_SceneNode.SetAutoPrune(false);
}

CSkillObjectClient::~CSkillObjectClient()
{
    CSkillObjectClient::Destroy();
}

void CSkillObjectClient::Create(const CSkillSetting* setting, IBaseEntity* owner, float momentum,
                                CServerLevelManager* manager)
{
    if (owner == nullptr || setting == nullptr)
        return;
    m_bActive = true;
    m_pOwner = owner;
    m_nOwnerID = owner->GetID();
    m_pSetting = setting;
    const CSceneSpatialEntity* ownerNode = owner->GetSpatialNode();
    SetupNode(m_SceneNode, ownerNode != nullptr ? ownerNode->GetLocalPosition() : tVector3{},
              setting->GetRange());
    StartFlight(*setting, ownerNode, momentum, manager);
    SpawnEffects(0, manager);
}

IBaseEntity* CSkillObjectClient::CurrentOwner(CServerLevelManager* manager)
{
    m_pOwner = manager != nullptr ? PYX::FindActor(m_nOwnerID, *manager) : nullptr;
    return m_pOwner;
}

void CSkillObjectClient::Update(CServerLevelManager* manager)
{
    if (!m_bActive || m_pSetting == nullptr)
        return;
    // Keeps the owner pointer from outliving the owner by more than a frame.
    CurrentOwner(manager);
    if (m_fLifetime == m_pSetting->GetDuration())
        SpawnEffects(1, manager);
    const float frame = m_pTimer->GetTimeSinceLast();
    tVector3 step, position;
    Vect3Scale(step, m_Direction, m_pSetting->GetVelocity() * frame);
    Vect3Add(position, m_SceneNode.GetLocalPosition(), step);
    m_SceneNode.SetLocalPosition(position);
    m_SceneNode.SetDirty(true);
    m_fLifetime -= frame;
}

void CSkillObjectClient::Destroy()
{
    for (unsigned phase = 0; phase < kEndPhase; ++phase) {
        if (m_pLevelManager != nullptr)
            for (uint32_t id : m_EmitterIDs[phase])
                m_pLevelManager->KillEmitter(id);
    }
    for (std::vector<uint32_t>& ids : m_EmitterIDs)
        ids.clear();
}

void CSkillObjectClient::SpawnEffects(unsigned phase, CServerLevelManager* manager)
{
    if (m_pSetting == nullptr || phase >= kNumPhases)
        return;
    PYX::PlaySkillSounds(*m_pSetting, phase, m_SceneNode.GetLocalPosition());
    if (manager == nullptr)
        return;
    SpawnParticles(phase, *manager);
    SpawnPostEffects(phase, *manager);
}

void CSkillObjectClient::SpawnParticles(unsigned phase, CServerLevelManager& manager)
{
    const tMatrix4x4 identity = Identity();
    for (const char* name : m_pSetting->GetParticleEffects(static_cast<int>(phase))) {
        uint32_t id = 0;
        if (phase != kEndPhase) {
            // The effect flies with the object.
            manager.SpawnEmitter(name, identity, id, m_pSetting->GetDuration(), 1.0f, nullptr, nullptr,
                                 &m_SceneNode);
            m_EmitterIDs[phase].push_back(id);
            continue;
        }
        // Without a scene the node would belong to no one.
        if (manager.GetSceneManager().GetSceneRoot() == nullptr)
            continue;
        // The end effect stays where the object ended, in a node the scene owns, and
        // outlives the object. An emitter places its particles by the matrix it was
        // made with, before it has a parent: the node's world.
        CSceneQuadNode* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        SetupNode(*node, m_SceneNode.GetLocalPosition(), m_pSetting->GetRange());
        manager.GetSceneManager().AttachNode(node);
        if (node->GetDirty())
            node->UpdateWorld();
        manager.SpawnEmitter(name, node->GetWorld(), id, kEndEffectLife, 1.0f, nullptr, nullptr, node);
    }
}

void CSkillObjectClient::SpawnPostEffects(unsigned phase, CServerLevelManager& manager)
{
    IBaseEntity* owner = CurrentOwner(&manager);
    // A post effect's Init reads its owner's node: without an owner there are none.
    if (owner == nullptr)
        return;
    for (const CSkillSetting* post : m_pSetting->GetPostEffects(static_cast<int>(phase))) {
        if (post == nullptr)
            continue;
        CSkillClient* skill = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(skill, 1);
        skill->Init(post, owner, true);
        skill->SetDuration(post->GetDuration());
        skill->SetCasting(false);
        skill->SetActive(true);
        // SetTimer scales by the post setting's duration: the timer is its square, as on the server.
        skill->SetTimer(post->GetDuration());
        skill->SetPosition(m_SceneNode.GetLocalPosition());
        manager.AddSkill(skill);
        skill->SpawnEffects(0, &manager);
    }
}
