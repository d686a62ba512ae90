#pragma once
// A skill's projectile on the host: it flies from its owner along the owner's facing,
// hits what the setting's target algorithm finds around it (every target of that
// frame), and ends on its first hit, at scenery when the setting asks for it, or when
// its lifetime runs out. Its node carries the skill-object scene bit and is attached
// to the level's scene while the object lives; the scene does not own it.
//
// The object keeps its owner's id and looks the owner up every frame: an owner that
// is gone ends it, and its end phase then starts nothing.

#include "CResourceBucket.h"
#include "IBaseSkillObject.h"

#include <cstdint>

class CEntityServer;
class CLua;
class IResource;

class CSkillObjectServer : public IBaseSkillObject {
public:
    CSkillObjectServer();
    // Releases the script; the node leaves the scene with the base.
    ~CSkillObjectServer() override;

    // Nothing (the object stays inactive) without an owner or a setting.
    void Create(const CSkillSetting* setting, IBaseEntity* owner, float momentum,
                CServerLevelManager* manager) override;
    void Update(CServerLevelManager* manager) override;
    void Destroy() override;
    void SpawnEffects(unsigned phase, CServerLevelManager* manager) override;
    bool IsActive() const override { return m_bActive; }

    float GetLifetime() const { return m_fLifetime; }
    const tVector3& GetDirection() const { return m_Direction; }
    CLua* GetScript() const { return m_pScript; }

private:
    CEntityServer* CurrentOwner(CServerLevelManager* manager);
    // Applies the hit to the targets; the number counted.
    unsigned Hit(CEntityServer& owner, const std::vector<CEntityServer*>& targets, CServerLevelManager* manager);

    CResourceBucket m_ScriptBucket;
    const IResource* m_pScriptResource;
    CLua* m_pScript;
    uint16_t m_nOwnerID;
};
