/*
 * Gives server skill code its access to actors and to Lua scripts. LoadSkillScript checks the
 * name, then fetches the Lua state through the bucket, and RunSkillHook later formats a call as
 * text and runs it on that state. FindActor and CreditKill both treat low ids as player slots and
 * index the character array only after a range check.
 */
#include "SkillScript.h"

#include "CEntityServer.h"
#include "CLog.h"
#include "CLua.h"
#include "CLuaResource.h"
#include "CResourceBucket.h"
#include "CServerLevelManager.h"
#include "IBaseCharacter.h"
#include "ResourceTypes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A script name stays inside the script folder: not absolute, no ".." part, no
// backslash or drive separator that another platform would read as one.
bool IsPlainScriptName(const char* name)
{
    if (name[0] == '/' || std::strchr(name, '\\') != nullptr || std::strchr(name, ':') != nullptr)
        return false;
    // Looks at the start of each part between slashes: "a/../b" is refused, while "a/..b" passes
    // because the two dots are not the whole part.
    for (const char* part = name; part != nullptr;) {
        if (std::strncmp(part, "..", 2) == 0 && (part[2] == '/' || part[2] == '\0'))
            return false;
        part = std::strchr(part, '/');
        if (part != nullptr)
            ++part;
    }
    return true;
}

}  // namespace

namespace PYX {

CEntityServer* FindActor(CServerLevelManager* manager, uint32_t id)
{
    if (manager == nullptr)
        return nullptr;
    if (id < NUM_PLAYER_SLOTS) {
        IBaseCharacter* character = manager->GetCharacters()[id];
        // The cast yields null when the body is not a CEntityServer, so callers need just one null
        // test.
        return character != nullptr ? dynamic_cast<CEntityServer*>(character->GetEntity()) : nullptr;
    }
    if (id < CServerLevelManager::kFirstEntityID || id > 0xFFFFu)
        return nullptr;
    return dynamic_cast<CEntityServer*>(manager->GetEntityManager().GetEntity(static_cast<uint16_t>(id)));
}

void CreditKill(CServerLevelManager* manager, uint16_t killID)
{
    if (manager == nullptr || killID >= NUM_PLAYER_SLOTS)
        return;
    IBaseCharacter* character = manager->GetCharacters()[killID];
    if (character == nullptr)
        return;
    character->IncrementKills();
    character->AddExperience(50);
}

CLua* LoadSkillScript(CResourceBucket& bucket, const char* name, const IResource*& resource)
{
    // Cleared first so that the early returns leave the caller no stale resource.
    resource = nullptr;
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    if (!IsPlainScriptName(name)) {
        const std::string text = std::string("Skill script \"") + name + "\" leaves the script folder; not loaded";
        CLog::GetInstance()->CreateNode("SkillError", text.c_str(), nullptr);
        return nullptr;
    }
    resource = bucket.LoadResource(name, RESOURCE_LUA_SCRIPT);
    // The state is shared by every skill of the script; the skills run it.
    CLua* script = const_cast<CLua*>(static_cast<const CLuaResource*>(resource)->GetLua());
    if (script == nullptr)
        resource = nullptr;
    return script;
}

void RunSkillHook(CLua* script, const char* format, ...)
{
    if (script == nullptr)
        return;
    char call[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(call, sizeof call, format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length even when it cuts the text. A call of 256 characters or
    // more is dropped, since running the cut text would hand Lua an incomplete statement.
    if (length < 0 || static_cast<size_t>(length) >= sizeof call)
        return;
    script->RunString(call);
}

}  // namespace PYX
