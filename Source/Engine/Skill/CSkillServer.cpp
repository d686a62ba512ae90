/*
 * Runs a skill on the host through wind-up, active time and end, driven by one countdown timer.
 * UseSkill starts the wind-up and lists the skill with the level manager, whose updates then call
 * Update; that launches a projectile halfway through the wind-up or calls Hit halfway through the
 * active time. Hit finds the targets and Effect applies the damage record to them. Each phase can
 * start post effects, which are further skills of this class that skip UseSkill and enter the list
 * already active.
 */
#include "CSkillServer.h"

#include "CEntityServer.h"
#include "CLua.h"
#include "CSceneSpatialEntity.h"
#include "CServerLevelManager.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "ITargetAlgorithm.h"
#include "SkillHit.h"
#include "SkillScript.h"
#include "SkillScriptFunctions.h"
#include "core/MemManager.h"

namespace {

constexpr int kSkillTypeFinisher = 1;
constexpr int kTargetMethodProjectile = 1;

// A post effect of a skill or skill object: no wind-up, active at once, its timer the
// duration squared. The square comes from passing the duration to SetTimer, which
// scales by the duration again; it is kept on purpose, as the skill rules have it.
void StartPostEffect(const CSkillSetting* setting, CEntityServer* owner, float charge, const tVector3& position,
                     CServerLevelManager* manager)
{
    CSkillServer* post = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(post, 1);
    post->SetMomentumCharge(charge);
    post->Init(setting, owner, true);
    // Init has scaled the duration by the owner's attack speed; this puts the setting's plain
    // duration back.
    post->SetDuration(setting->GetDuration());
    post->SetDone(false);
    post->SetSpawnProjectile(false);
    post->SetCasting(false);
    post->SetActive(true);
    // With a duration of 2 the timer starts at 4, so the hit at half the duration, 1, comes after
    // 3 seconds. With 0.5 it starts at 0.25, which is already the halfway mark, and the first
    // update hits.
    post->SetTimer(setting->GetDuration());
    post->SetPosition(position);
    manager->AddSkill(post);
    post->SpawnEffects(0, manager);
}

}  // namespace

void CSkillServer::StartPostEffects(const CSkillSetting& setting, unsigned phase, CEntityServer* owner, float charge,
                      const tVector3& position, CServerLevelManager* manager)
{
    // StartPostEffect uses the manager without a check of its own, so this test has to come first.
    if (manager == nullptr || owner == nullptr)
        return;
    for (const CSkillSetting* post : setting.GetPostEffects(static_cast<int>(phase)))
        if (post != nullptr)
            StartPostEffect(post, owner, charge, position, manager);
}

CSkillServer::CSkillServer()
    : m_pScriptResource(nullptr), m_pScript(nullptr), m_fMomentumCharge(1.0f), m_nOwnerID(PYX::NO_ENTITY)
{
}

CSkillServer::~CSkillServer()
{
    Kill();
    m_pScript = nullptr;
    m_pScriptResource = nullptr;
    m_ScriptBucket.Destroy();
}

bool CSkillServer::Init(const CSkillSetting* setting, IBaseEntity* owner, bool post)
{
    if (!IBaseSkill::Init(setting, owner, post))
        return false;
    m_nOwnerID = owner != nullptr ? owner->GetID() : PYX::NO_ENTITY;
    m_pScript = nullptr;
    m_pScriptResource = nullptr;
    // A repeated Init releases the earlier script before loading the next one into the same
    // bucket.
    m_ScriptBucket.Destroy();
    m_pScript = PYX::LoadSkillScript(m_ScriptBucket, setting->GetScript(), m_pScriptResource);
    if (m_pScript != nullptr)
        PYX::RegisterSkillFunctions(*m_pScript, true);
    // Attack speed is a factor on time: a setting of 2 seconds at 0.5 lasts 1 second.
    m_fDuration = setting->GetDuration() * (owner != nullptr ? owner->GetAttackSpeed() : 1.0f);
    return true;
}

CEntityServer* CSkillServer::CurrentOwner(CServerLevelManager* manager)
{
    // Only a post skill can outlive its owner and needs the lookup; another skill belongs to its
    // actor and keeps the pointer from Init.
    if (m_bPost)
        m_pOwner = PYX::FindActor(manager, m_nOwnerID);
    return dynamic_cast<CEntityServer*>(m_pOwner);
}

uint16_t CSkillServer::OwnerKillID() const
{
    const CEntityServer* owner = dynamic_cast<const CEntityServer*>(m_pOwner);
    // Without a usable owner the id stored by Init stands in, so the script hooks still get a
    // number.
    return owner != nullptr ? owner->GetKillID() : m_nOwnerID;
}

bool CSkillServer::UseSkill(CServerLevelManager* manager)
{
    CEntityServer* owner = CurrentOwner(manager);
    if (m_bActive || m_bCasting || m_pSetting == nullptr || owner == nullptr)
        return false;
    m_bSpawnProjectile = false;
    owner->SetActiveSkill(this);
    // Worked out again for each use, because the attack speed may have changed since Init.
    m_fDuration = m_pSetting->GetDuration() * owner->GetAttackSpeed();
    if (owner->GetSpatialNode() != nullptr)
        SetPosition(owner->GetSpatialNode()->GetLocalPosition());
    m_bCasting = true;
    m_fTimer = m_pSetting->GetCastTime();
    m_bDone = false;
    SpawnEffects(0, manager);
    // A skill without wind-up becomes active within this call, so its first Update already counts
    // down the active time.
    if (m_fTimer == 0.0f) {
        m_bCasting = false;
        m_bActive = true;
        m_fTimer = m_fDuration;
    }
    PYX::RunSkillHook(m_pScript, "Entry(%d)", OwnerKillID());
    m_fMomentumCharge = 1.0f;
    if (m_pSetting->GetSkillType() == kSkillTypeFinisher) {
        // The charge is the filled share of the momentum bar times 10: 50 of 100 gives 5, a full
        // bar 10. The bar is emptied afterwards, so the charge must be read first.
        const int16_t maximum = owner->GetMaxMomentum();
        // An owner without momentum to spend gets the charge of a plain use.
        if (maximum != 0)
            m_fMomentumCharge = static_cast<float>(owner->GetCurMomentum()) / static_cast<float>(maximum) * 10.0f;
        owner->SetMomentum(0);
    }
    if (manager != nullptr)
        manager->AddSkill(this);
    return true;
}

void CSkillServer::Update(float, CServerLevelManager* manager)
{
    CEntityServer* owner = CurrentOwner(manager);
    if (m_pSetting == nullptr || owner == nullptr) {
        // Clearing both flags is what makes the skill manager drop the skill in the same walk;
        // neither the Exit hook nor the end phase runs.
        m_bActive = false;
        m_bCasting = false;
        return;
    }
    const float frame = CTimer::GetInstance()->GetTimeSinceLast();
    const bool projectile = m_pSetting->GetTargetMethod() == kTargetMethodProjectile;
    if (m_bCasting) {
        // With a cast time of 1 second the projectile leaves when 0.5 remains. The flag keeps
        // later frames of the same wind-up from launching another.
        if (m_fTimer <= m_pSetting->GetCastTime() * 0.5f && !m_bSpawnProjectile && projectile) {
            m_bSpawnProjectile = true;
            if (manager != nullptr)
                manager->SpawnProjectile(0, m_fMomentumCharge, owner->GetID(), m_pSetting->GetFilename());
        }
        if (m_fTimer <= 0.0f) {
            m_bCasting = false;
            // A skill that launched a projectile ends up neither casting nor active, so it leaves
            // the list and the projectile carries the hit.
            m_bActive = !m_bSpawnProjectile;
            m_fTimer = m_fDuration;
        }
    }
    // A duration of 2 hits once 1 second or less remains. Hit sets m_bDone, which limits it to one
    // per use, and the return leaves the timer unchanged for this frame.
    if (m_bActive && m_fTimer <= m_fDuration * 0.5f && !m_bDone) {
        Hit(manager);
        return;
    }
    if (m_fTimer <= 0.0f) {
        PYX::RunSkillHook(m_pScript, "Exit(%d)", OwnerKillID());
        SpawnEffects(2, manager);
        m_bActive = false;
    }
    m_fTimer -= frame;
}

bool CSkillServer::Hit(CServerLevelManager* manager)
{
    m_bDone = true;
    PYX::RunSkillHook(m_pScript, "Life(%d, %f)", OwnerKillID(), m_fMomentumCharge);
    SpawnEffects(1, manager);
    // The algorithm's result vector is scratch state of the shared setting.
    ITargetAlgorithm* algorithm = const_cast<ITargetAlgorithm*>(m_pSetting->GetTargetAlgorithm());
    // The Life hook and the phase 1 effects above have run even when the skill detects no targets
    // itself.
    if (m_pSetting->GetTargetMethod() == kTargetMethodProjectile || algorithm == nullptr)
        return false;
    // The algorithm's vector is shared by the setting's skills: take a copy.
    std::vector<CEntityServer*> targets = algorithm->DetectTargets(
        CurrentOwner(manager), m_pSetting->GetRange(), m_pSetting->GetAreaRange(), manager, &m_SpatialNode);
    Effect(targets, manager);
    return true;
}

void CSkillServer::Effect(std::vector<CEntityServer*>& targets, CServerLevelManager* manager)
{
    CEntityServer* owner = CurrentOwner(manager);
    if (owner == nullptr || m_pSetting == nullptr || manager == nullptr)
        return;
    tSkillHit hit;
    hit.owner = owner;
    hit.manager = manager;
    hit.setting = m_pSetting;
    hit.script = m_pScript;
    hit.charge = m_fMomentumCharge;
    hit.mask = PYX::SkillHitMask(*owner, *m_pSetting, manager, false);
    // The projectile's hit fills these two sources the other way round, so sharing one setup
    // between both would change who is credited.
    hit.recordSource = owner->GetKillID();
    hit.leechSource = owner->GetID();
    hit.kind = m_pSetting->GetSkillType() == kSkillTypeFinisher ? DAMAGE_KIND_FINISHER : 0;
    hit.playerResist = true;
    unsigned hits = 0;
    for (CEntityServer* target : targets) {
        if (target == nullptr || !PYX::InHitMask(*target, hit.mask))
            continue;
        // The skill's position follows the targets it hits, so end-phase post effects start at the
        // last one hit, while those of phase 1 were placed before this loop.
        if (target->GetSpatialNode() != nullptr)
            SetPosition(target->GetSpatialNode()->GetLocalPosition());
        PYX::ApplySkillHit(hit, *target);
        ++hits;
    }
    // Called once with the total, after the loop, and also when nothing was hit.
    PYX::GainHitMomentum(*owner, *m_pSetting, hits);
}

void CSkillServer::SpawnEffects(unsigned phase, CServerLevelManager* manager)
{
    if (m_pSetting == nullptr)
        return;
    // Post effects inherit this skill's charge and hand it on to the post effects they start
    // themselves.
    StartPostEffects(*m_pSetting, phase, CurrentOwner(manager), m_fMomentumCharge,
                          m_SpatialNode.GetLocalPosition(), manager);
}
