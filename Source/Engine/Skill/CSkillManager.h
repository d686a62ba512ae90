#pragma once
// The skills that run this frame in one level, in the order they were added, and the
// boss casts that wait for the game program to send them. The manager owns only the
// post skills (started by another skill's phase) and deletes each when it finishes;
// the other skills belong to their actors and are only listed.

#include <cstdint>
#include <list>
#include <vector>

class CServerLevelManager;
class IBaseSkill;

class CSkillManager {
public:
    CSkillManager();
    ~CSkillManager();
    CSkillManager(const CSkillManager&) = delete;
    CSkillManager& operator=(const CSkillManager&) = delete;

    void AddSkill(IBaseSkill* skill);
    // Advances every listed skill by the frame time; a finished skill leaves the list
    // (a post skill is also deleted). Skills appended during the walk are updated in
    // the same walk.
    void Update(CServerLevelManager* manager);
    // Takes the first entry of the skill out of the list; deletes nothing.
    void RemoveSkill(IBaseSkill* skill);
    // Deletes the listed post skills and empties the list; the boss casts stay.
    void Destroy();
    // Records one cast of a boss: its skill group, the index within the group and the
    // boss's entity id.
    void AddBossSkill(uint8_t type, uint8_t index, int16_t bossID);

    const std::list<IBaseSkill*>& GetSkills() const { return m_Skills; }
    bool GetBossSkillSpawn() const { return m_bBossSkillSpawn; }
    void SetBossSkillSpawn(bool spawn) { m_bBossSkillSpawn = spawn; }
    std::vector<uint8_t>& GetBossSkillType() { return m_BossSkillTypes; }
    std::vector<uint8_t>& GetBossSkillIndex() { return m_BossSkillIndices; }
    std::vector<int16_t>& GetBossID() { return m_BossIDs; }

private:
    std::list<IBaseSkill*> m_Skills;
    bool m_bBossSkillSpawn;
    std::vector<uint8_t> m_BossSkillTypes;
    std::vector<uint8_t> m_BossSkillIndices;
    std::vector<int16_t> m_BossIDs;
};
