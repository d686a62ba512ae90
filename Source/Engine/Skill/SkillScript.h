#pragma once
// What the server skills, skill objects and script functions share: finding an actor
// by id, the kill credit, loading a skill's script and running its hooks.

#include <cstdint>

class CEntityServer;
class CLua;
class CResourceBucket;
class CServerLevelManager;
class IResource;

namespace PYX {

// Ids 0 to 3 name the body of the character in that player slot, 10 and above an
// actor of the entity manager; 4 to 9 name nothing. Null for nothing, an empty slot,
// a null manager or an actor that is not a server actor.
CEntityServer* FindActor(CServerLevelManager* manager, uint32_t id);
// A kill credited to a kill id below 4 whose slot holds a character: one more kill
// and 50 experience for it.
void CreditKill(CServerLevelManager* manager, uint16_t killID);
// Loads the script (resource type 15) through the bucket. Null, with resource null,
// for an empty name, for a name that is absolute or climbs out of the script folder
// (logged), and for a resource that holds no state.
CLua* LoadSkillScript(CResourceBucket& bucket, const char* name, const IResource*& resource);
// Runs the printf-formatted call on the script; a hook the script lacks, or one that
// fails, is ignored.
void RunSkillHook(CLua* script, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace PYX
