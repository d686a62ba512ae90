/*
 * Finds and deletes members in a group's list; both ways of deleting go through DeleteGroupMember,
 * which keeps one order of steps.
 */
#include "GroupMembers.h"

#include "CreatureLogic.h"
#include "IBaseEntity.h"
#include "core/MemManager.h"

#include <algorithm>

namespace PYX {

void DeleteGroupMember(IBaseEntity* member, CSkillManager* skills)
{
    // Comes before Kill because UnlistSkills still reads the member's skills.
    if (skills != nullptr)
        UnlistSkills(*skills, *member);
    member->Kill();
    CMemManager::GetInstance()->DeleteObject(member);
}

bool RemoveGroupMember(std::list<IBaseEntity*>& members, IBaseEntity* entity, CSkillManager* skills)
{
    const auto found = std::find(members.begin(), members.end(), entity);
    if (found == members.end())
        return false;
    members.erase(found);
    DeleteGroupMember(entity, skills);
    return true;
}

void DeleteGroupMembers(std::list<IBaseEntity*>& members, CSkillManager* skills)
{
    // Until the clear below, the list holds pointers to deleted members, so nothing called here
    // may walk it.
    for (IBaseEntity* member : members)
        DeleteGroupMember(member, skills);
    members.clear();
}

IBaseEntity* FindGroupMember(const std::list<IBaseEntity*>& members, uint16_t id)
{
    for (IBaseEntity* member : members) {
        if (member->GetID() == id)
            return member;
    }
    return nullptr;
}

}  // namespace PYX
