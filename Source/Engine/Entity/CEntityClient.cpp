/*
 * Builds a client actor from its definition: stats and skills first, then a sphere on the scene
 * node, then a model instance under that node, and last the animation channels. The order matters,
 * because the model needs the node and the channels need the instance. A frame advances the
 * channels and then hands over to the base class, while objectives are looked up by id and told of
 * progress, completion or failure. Kill undoes the build and empties the members, so the
 * destructor can run it again.
 */
#include "CEntityClient.h"

#include "CEntitySettings.h"
#include "CModelInstance.h"
#include "CSceneFrame.h"
#include "CSceneSpatialEntity.h"
#include "CSkillClient.h"
#include "IClientObjective.h"
#include "IModel.h"
#include "Matrix.h"
#include "Random.h"
#include "core/MemManager.h"

// A null instance stands for an actor without a model; Kill and Render test for it, so both work
// before Init.
CEntityClient::CEntityClient() : m_pModelInstance(nullptr) {}

CEntityClient::~CEntityClient()
{
    // The qualified name binds to this class's Kill. Overrides in derived classes could not run
    // here anyway, since their part of the object is already destroyed.
    CEntityClient::Kill();
}

CSceneSpatial* CEntityClient::Init(const CEntitySettings* settings, uint16_t id, float sightRange, float fieldOfView)
{
    if (IBaseEntity::Init(settings, id, sightRange, fieldOfView) == nullptr)
        return nullptr;
    SetName(settings->GetName());
    m_fMaxHealth = settings->GetMaxHealth();
    m_fCurHealth = settings->GetMaxHealth();
    m_nCurMomentum = 0;
    m_nMaxMomentum = settings->GetMaxMomentum();
    m_fAttackSpeed = settings->GetAttackSpeed();
    m_fScale = settings->GetScale();
    m_fMoveSpeed = settings->GetMoveSpeed();
    CreateSkills(*settings);
    // The sphere takes the offset's y, while x and z go to the model root in CreateModel. With an
    // offset of (1, 2, 3) the sphere is set up at (0, 2, 0) and the model shifts by -1 in x and -3
    // in z.
    m_pSpatialNode->SetupSphere(tVector3{0.0f, settings->GetOffset().y, 0.0f}, settings->GetRadius());
    m_pSpatialNode->SetEntity(this);
    m_pSpatialNode->SetDynamic(true);
    if (!CreateModel(*settings))
        return nullptr;
    m_AnimationController.Create(m_pModelInstance, kNumChannels);
    for (unsigned i = 0; i < settings->GetAnimationSetAmount(); ++i)
        m_AnimationController.LoadAnimationSet(settings->GetAnimationSet(i));
    // Must follow the loading loop: PlayAnimation ignores a name that no loaded set holds, so an
    // earlier call would start nothing.
    PlayAnimation("Idle", CModelAnimationController::PLAY_LOOP);
    m_bValid = true;
    return m_pSpatialNode;
}

void CEntityClient::CreateSkills(const CEntitySettings& settings)
{
    // m_Skills and m_SkillRequirements grow together, so index i in one belongs to index i in the
    // other. Code that adds or removes an entry must touch both.
    for (const auto& entry : settings.GetSkills()) {
        CSkillClient* skill = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(skill, 1);
        skill->Init(entry.first, this, false);
        m_Skills.push_back(skill);
        m_SkillRequirements.push_back(entry.second);
    }
}

bool CEntityClient::CreateModel(const CEntitySettings& settings)
{
    const IModel* model = settings.GetModel();
    if (model == nullptr)
        return false;
    m_pModelInstance = model->CreateInstance(m_pSpatialNode, settings.GetModelAppearance(), 0, false);
    if (m_pModelInstance == nullptr)
        return false;
    // The definition's offset centres the model on the node.
    ISceneNode* root = m_pModelInstance->GetModelRoot();
    // A root that is not a frame keeps its placement. Element 13 stays 0 from the identity matrix,
    // so the model's height is left alone.
    if (root != nullptr && root->IsType(SCENE_NODE_FRAME)) {
        tMatrix4x4 local;
        MatrixIdentity(local);
        local[12] = -settings.GetOffset().x;
        local[14] = -settings.GetOffset().z;
        static_cast<CSceneFrame*>(root)->SetLocal(local);
    }
    return true;
}

bool CEntityClient::ActiveUpdate(float dt, CServerLevelManager* manager)
{
    m_AnimationController.Update(dt);
    return IBaseEntity::ActiveUpdate(dt, manager);
}

bool CEntityClient::IdleUpdate(float dt, CServerLevelManager* manager)
{
    if (m_pModelInstance != nullptr)
        m_AnimationController.Update(dt);
    return IBaseEntity::IdleUpdate(dt, manager);
}

void CEntityClient::Kill()
{
    CMemManager* memory = CMemManager::GetInstance();
    ClearObjectives();
    if (m_pModelInstance != nullptr) {
        m_pModelInstance->Destroy();
        memory->DeleteObject(m_pModelInstance);
        m_pModelInstance = nullptr;
    }
    m_AnimationController.Destroy();
    // Cleared along with the skills, since it may point at one of those freed below.
    m_pActiveSkill = nullptr;
    for (IBaseSkill* skill : m_Skills)
        memory->DeleteObject(skill);
    m_Skills.clear();
    m_SkillRequirements.clear();
    IBaseEntity::Kill();
}

float CEntityClient::ApplyDamage(float, int)
{
    return 0.0f;
}

bool CEntityClient::SetState(uint8_t state)
{
    return IBaseEntity::SetState(state);
}

void CEntityClient::PlayAnimation(const char* name, unsigned mode)
{
    if (m_AnimationController.HasAnimation(name))
        m_AnimationController.Play(name, mode, 0.0f, 0.0f, 0);
}

void CEntityClient::PlayAnimationWithBlending(const char* name, unsigned mode, float startTime, float crossfade,
                                              unsigned channel)
{
    // The channel is passed on as given. Create made kNumChannels of them, so the usable values
    // are 0 and 1.
    if (m_AnimationController.HasAnimation(name))
        m_AnimationController.Play(name, mode, startTime, crossfade, channel);
}

void CEntityClient::PlayAnimationFromRandomPoint(const char* name, unsigned mode, float crossfade)
{
    if (!m_AnimationController.HasAnimation(name))
        return;
    // The remainder counts milliseconds and the factor turns it into seconds: 1500 starts at 1.5
    // and the largest, 2999, at 2.999.
    const float start = static_cast<float>(PYX::Rand() % kRandomStartSpan) * 0.001f;
    m_AnimationController.Play(name, mode, start, crossfade, 0);
}

void CEntityClient::Render()
{
    if (m_pModelInstance != nullptr)
        m_pModelInstance->Render();
}

void CEntityClient::ObjectiveProgress(uint16_t objectiveID)
{
    // An id that no objective has changes nothing. The callback must not add or clear objectives,
    // because that would invalidate the vector iterators of this loop; the same holds for
    // ObjectiveComplete and ObjectiveFail.
    for (IClientObjective* objective : m_Objectives)
        if (objective->GetObjectiveID() == objectiveID)
            objective->OnProgress();
}

void CEntityClient::ObjectiveComplete(uint16_t objectiveID)
{
    for (IClientObjective* objective : m_Objectives)
        if (objective->GetObjectiveID() == objectiveID)
            objective->OnComplete();
}

void CEntityClient::ObjectiveFail(uint16_t objectiveID)
{
    for (IClientObjective* objective : m_Objectives)
        if (objective->GetObjectiveID() == objectiveID)
            objective->OnFail();
}

void CEntityClient::AddObjective(IClientObjective* objective)
{
    // The pointer must not be null and must be added once: the id lookups dereference each entry,
    // and ClearObjectives deletes each entry.
    m_Objectives.push_back(objective);
}

void CEntityClient::ClearObjectives()
{
    for (IClientObjective* objective : m_Objectives)
        CMemManager::GetInstance()->DeleteObject(objective);
    m_Objectives.clear();
}
