/*
 * Flies a projectile one step per Update and decides its hits. Create ties it to an owner, a
 * setting and a script; each Update then looks the owner up by id, asks the setting's algorithm
 * for targets around the node, and either moves on or clears the active flag. The object does not
 * delete itself: the manager sees the cleared flag on a later pass and calls SpawnEffects for the
 * end phase. The script hears Entry at launch and Exit when a step ends the flight.
 */
#include "CSkillObjectServer.h"

#include "CEntityServer.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillServer.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "ITargetAlgorithm.h"
#include "SkillHit.h"
#include "SkillScript.h"
#include "SkillScriptFunctions.h"
#include "Vector.h"

#include <vector>

namespace {

constexpr uint8_t kDrawSet = 7;
// The algorithm's flags when its box met scenery alone.
constexpr uint32_t kOnlyScenery = 4;
constexpr int kStopsAtScenery = 4;

}  // namespace

CSkillObjectServer::CSkillObjectServer() : m_pScriptResource(nullptr), m_pScript(nullptr), m_nOwnerID(PYX::NO_ENTITY)
{
    // The object owns its node; the scene must not delete it.
    m_SceneNode.SetAutoPrune(false);
}

CSkillObjectServer::~CSkillObjectServer()
{
    // Both pointers came from loading through the bucket, so they are dropped before it is
    // destroyed.
    m_pScript = nullptr;
    m_pScriptResource = nullptr;
    m_ScriptBucket.Destroy();
}

void CSkillObjectServer::Create(const CSkillSetting* setting, IBaseEntity* owner, float momentum,
                                CServerLevelManager* manager)
{
    // The cast gives null for a missing owner and for one that is no CEntityServer; either way the
    // object stays inactive.
    CEntityServer* server = dynamic_cast<CEntityServer*>(owner);
    if (server == nullptr || setting == nullptr)
        return;
    m_bActive = true;
    m_pOwner = server;
    m_nOwnerID = server->GetID();
    m_pSetting = setting;
    const CSceneSpatialEntity* ownerNode = server->GetSpatialNode();
    if (ownerNode != nullptr)
        m_SceneNode.SetLocalPosition(ownerNode->GetLocalPosition());
    m_SceneNode.SetDirty(true);
    const float range = setting->GetRange();
    m_SceneNode.SetupAABB(tVector3{-range, -range, -range}, tVector3{range, range, range});
    m_SceneNode.SetDrawSet(kDrawSet, true);
    StartFlight(*setting, ownerNode, momentum, manager);
    m_pScript = PYX::LoadSkillScript(m_ScriptBucket, setting->GetScript(), m_pScriptResource);
    if (m_pScript != nullptr)
        PYX::RegisterSkillFunctions(*m_pScript, false);
    PYX::RunSkillHook(m_pScript, "Entry(%d)", server->GetKillID());
}

CEntityServer* CSkillObjectServer::CurrentOwner(CServerLevelManager* manager)
{
    CEntityServer* owner = PYX::FindActor(manager, m_nOwnerID);
    m_pOwner = owner;
    return owner;
}

void CSkillObjectServer::Update(CServerLevelManager* manager)
{
    CEntityServer* owner = CurrentOwner(manager);
    if (owner == nullptr || m_pSetting == nullptr) {
        m_bActive = false;
        return;
    }
    // An expired lifetime does not skip the detection below: targets found in this last step are
    // still hit.
    if (m_fLifetime <= 0.0f)
        m_bActive = false;
    // The algorithm's result vector is scratch state of the shared setting.
    ITargetAlgorithm* algorithm = const_cast<ITargetAlgorithm*>(m_pSetting->GetTargetAlgorithm());
    std::vector<CEntityServer*> targets;
    uint32_t flags = 0;
    if (algorithm != nullptr) {
        // The algorithm's vector is shared by the setting's skills: take a copy.
        targets = algorithm->DetectTargets(owner, m_pSetting->GetRange(), m_pSetting->GetAreaRange(), manager,
                                           &m_SceneNode);
        flags = algorithm->GetFlags();
    }
    if (targets.empty()) {
        // The flags must equal 4 exactly, so scenery combined with another flag does not stop the
        // projectile here.
        if ((m_pSetting->GetAllowedTargets() & kStopsAtScenery) != 0 && flags == kOnlyScenery)
            m_bActive = false;
    } else if (Hit(*owner, targets, manager) != 0) {
        // Hit counts only targets the mask accepts, so finding nothing but excluded targets lets
        // the flight go on.
        m_bActive = false;
    }
    const float frame = m_pTimer->GetTimeSinceLast();
    if (m_bActive) {
        // The exact comparison serves as a first-step test, since the subtraction at the end of
        // Update breaks the equality. A projectile that ends in its first step therefore skips
        // phase 1.
        if (m_fLifetime == m_pSetting->GetDuration())
            SpawnEffects(1, manager);
        tVector3 step, position;
        // A velocity of 10 over a frame of 0.02 seconds scales the direction by 0.2.
        Vect3Scale(step, m_Direction, m_pSetting->GetVelocity() * frame);
        Vect3Add(position, m_SceneNode.GetLocalPosition(), step);
        m_SceneNode.SetLocalPosition(position);
        m_SceneNode.SetDirty(true);
    } else {
        PYX::RunSkillHook(m_pScript, "Exit(%d)", owner->GetKillID());
    }
    m_fLifetime -= frame;
}

unsigned CSkillObjectServer::Hit(CEntityServer& owner, const std::vector<CEntityServer*>& targets,
                                 CServerLevelManager* manager)
{
    tSkillHit hit;
    hit.owner = &owner;
    hit.manager = manager;
    hit.setting = m_pSetting;
    hit.script = m_pScript;
    hit.charge = m_fMomentum;
    hit.mask = PYX::SkillHitMask(owner, *m_pSetting, manager, true);
    // The record names the owner itself, not the id its kills are credited to.
    hit.recordSource = owner.GetID();
    hit.leechSource = owner.GetKillID();
    hit.kind = 0;
    hit.playerResist = false;
    unsigned hits = 0;
    for (CEntityServer* target : targets) {
        if (target == nullptr || !PYX::InHitMask(*target, hit.mask))
            continue;
        PYX::ApplySkillHit(hit, *target);
        ++hits;
    }
    PYX::GainHitMomentum(owner, *m_pSetting, hits);
    return hits;
}

void CSkillObjectServer::Destroy() {}

void CSkillObjectServer::SpawnEffects(unsigned phase, CServerLevelManager* manager)
{
    if (m_pSetting == nullptr || manager == nullptr)
        return;
    // The owner is looked up afresh because it may have gone since the last step; a null owner
    // makes StartPostEffects return without starting anything.
    CSkillServer::StartPostEffects(*m_pSetting, phase, CurrentOwner(manager), m_fMomentum,
                                   m_SceneNode.GetLocalPosition(), manager);
}
