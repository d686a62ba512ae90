/*
 * Binds the level script's set-up calls to the objective classes. CreateObjective checks its
 * arguments and asks the factory for an objective, whose constructor makes it current. The
 * description and callback functions then act on that current objective, and UpdateObjective
 * releases it, so a script must call them in that order. RandomNumber stands apart and touches no
 * objective.
 */
#include "ObjectiveFunctions.h"

#include "CLua.h"
#include "CObjectiveFactory.h"
#include "IBaseObjective.h"
#include "Random.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

namespace ObjectiveFunctions {

namespace {

// lua_tonumber cut toward zero, held inside int64 so that the cut is defined.
int64_t Whole(lua_State* state, int index)
{
    // Lua gives 0 for a value that is not a number, and NaN is made 0 as well. The cut drops the
    // fraction: 2.9 becomes 2 and -2.9 becomes -2.
    const double number = lua_tonumber(state, index);
    if (std::isnan(number))
        return 0;
    return static_cast<int64_t>(std::fmin(std::fmax(number, -9.0e18), 9.0e18));
}

IBaseObjective* Create(lua_State* state, int count)
{
    // Indexes count back from the top, so -count is the first argument. With four arguments the
    // player is at -4, the type at -3, the entity type at -2 and the count at -1; extra arguments
    // are ignored.
    const int64_t player = Whole(state, -count);
    const int64_t type = Whole(state, 1 - count);
    if (player < 0 || player > 3)
        return nullptr;
    CObjectiveFactory* factory = CObjectiveFactory::GetInstance();
    if (type == OBJECTIVE_KILL && count >= 4) {
        const char* entityType = lua_tostring(state, 2 - count);
        if (entityType == nullptr)
            return nullptr;
        // The count keeps its low 16 bits, so 65537 becomes 1.
        return factory->CreateServerKillObjective(static_cast<int>(player), entityType,
                                                  static_cast<uint16_t>(Whole(state, 3 - count)));
    }
    if (type == OBJECTIVE_EXPLORE && count >= 3)
        return factory->CreateServerExploreObjective(static_cast<int>(player),
                                                     static_cast<uint16_t>(Whole(state, 2 - count)));
    return nullptr;
}

// The text of the last argument for the current objective; null when there is no
// argument, no text or no current objective.
const char* LastText(lua_State* state)
{
    if (lua_gettop(state) < 1 || IBaseObjective::GetCurrentObjective() == nullptr)
        return nullptr;
    return lua_tostring(state, -1);
}

}  // namespace

int CreateObjective(lua_State* state)
{
    IBaseObjective::ClearCurrentObjective();
    const int count = lua_gettop(state);
    if (count < 2)
        return 0;
    // A failure to make the objective's own Lua state becomes a Lua error of this
    // call: a C++ exception must not unwind through the interpreter.
    char error[256] = {};
    try {
        Create(state, count);
    } catch (const std::exception& exception) {
        std::snprintf(error, sizeof error, "%s", exception.what());
    }
    // The error is raised after the catch block has ended, because luaL_error does not return and
    // would otherwise skip the release of the exception. The text is copied to the local buffer
    // for the same reason.
    if (error[0] != '\0')
        return luaL_error(state, "%s", error);
    return 0;
}

int SetDescription(lua_State* state)
{
    // A text that is not null also proves there is a current objective, so the pointer needs no
    // second test.
    if (const char* text = LastText(state))
        IBaseObjective::GetCurrentObjective()->SetDescription(text);
    return 0;
}

int RegisterProgressCallback(lua_State* state)
{
    if (const char* name = LastText(state))
        IBaseObjective::GetCurrentObjective()->SetProgressCallback(name);
    return 0;
}

int RegisterCompleteCallback(lua_State* state)
{
    if (const char* name = LastText(state))
        IBaseObjective::GetCurrentObjective()->SetCompleteCallback(name);
    return 0;
}

int RegisterFailCallback(lua_State* state)
{
    if (const char* name = LastText(state))
        IBaseObjective::GetCurrentObjective()->SetFailCallback(name);
    return 0;
}

int UpdateObjective(lua_State*)
{
    // Finishing clears the current objective, so a repeated call does nothing until another one is
    // created.
    if (IBaseObjective* objective = IBaseObjective::GetCurrentObjective())
        objective->FinishObjective();
    return 0;
}

int RandomNumber(lua_State* state)
{
    if (lua_gettop(state) < 2)
        return 0;
    uint32_t low = static_cast<uint32_t>(Whole(state, -2));
    uint32_t high = static_cast<uint32_t>(Whole(state, -1));
    if (low > high)
        std::swap(low, high);
    // Both ends are included: for 3 and 6 the span is 4, and a draw of 10 gives 3 + 10 % 4 = 5.
    const uint32_t span = high - low + 1;
    const uint32_t draw = static_cast<uint32_t>(PYX::Rand());
    // The whole 32-bit span wraps to 0: every draw is then in range.
    lua_pushnumber(state, static_cast<lua_Number>(span == 0 ? low + draw : low + draw % span));
    return 1;
}

void Register(CLua& lua)
{
    lua.AddFunction("CreateObjective", CreateObjective);
    lua.AddFunction("SetDescription", SetDescription);
    lua.AddFunction("RegisterProgressCallback", RegisterProgressCallback);
    lua.AddFunction("RegisterCompleteCallback", RegisterCompleteCallback);
    lua.AddFunction("RegisterFailCallback", RegisterFailCallback);
    lua.AddFunction("UpdateObjective", UpdateObjective);
    lua.AddFunction("RandomNumber", RandomNumber);
}

}  // namespace ObjectiveFunctions
