#pragma once
// The live skill objects of one level. New objects wait in their own vector until the
// game program has announced them and moved them into the updated list; finished ones
// run their end phase, are deleted and leave their id for the game program to send.
// The manager owns every object in both containers.

#include <list>
#include <vector>

class CServerLevelManager;
class IBaseSkillObject;

class CSkillObjectManager {
public:
    CSkillObjectManager();
    ~CSkillObjectManager();
    CSkillObjectManager(const CSkillObjectManager&) = delete;
    CSkillObjectManager& operator=(const CSkillObjectManager&) = delete;

    // Into the new objects: not updated until AddSkillObjectActive.
    void AddSkillObject(IBaseSkillObject* object);
    void AddSkillObjectActive(IBaseSkillObject* object);
    // An active object is updated (and stays listed even if that ends it); an inactive
    // one runs its end phase, leaves its id among the dead, and is deleted.
    void Update(CServerLevelManager* manager);
    // Clears the active flag of the first listed object with the id.
    void DisableSkillObject(unsigned id);
    // Delete the first listed match without end phase or dead id.
    void RemoveSkillObject(IBaseSkillObject* object);
    void RemoveSkillObjectByID(unsigned id);
    // Deletes every listed and every new object; the dead ids stay.
    void Destroy();

    const std::list<IBaseSkillObject*>& GetSkillObjects() const { return m_Objects; }
    std::vector<unsigned>& GetDeadSkillObjects() { return m_DeadIDs; }
    std::vector<IBaseSkillObject*>& GetNewSkillObjects() { return m_NewObjects; }

private:
    std::list<IBaseSkillObject*> m_Objects;
    std::vector<unsigned> m_DeadIDs;
    std::vector<IBaseSkillObject*> m_NewObjects;
};
