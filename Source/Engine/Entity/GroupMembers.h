#pragma once
// The member list both group kinds (server and client) keep: the group owns its
// members, and a member's skills leave the skill manager's lists before the member is
// deleted.

#include <cstdint>
#include <list>

class CSkillManager;
class IBaseEntity;

namespace PYX {

// Unlists the member's skills (skills may be null), kills and deletes the member.
void DeleteGroupMember(IBaseEntity* member, CSkillManager* skills);
// Takes the entity out of the list and deletes it; false, and nothing done, for a
// non-member.
bool RemoveGroupMember(std::list<IBaseEntity*>& members, IBaseEntity* entity, CSkillManager* skills);
// Deletes every member and empties the list.
void DeleteGroupMembers(std::list<IBaseEntity*>& members, CSkillManager* skills);
// The first member with that id; null when there is none.
IBaseEntity* FindGroupMember(const std::list<IBaseEntity*>& members, uint16_t id);

}  // namespace PYX
