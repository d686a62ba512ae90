#pragma once
// The server objective attached to a player body: one per-player goal of a level.
// The body owns its objectives, updates them in its ActiveUpdate and deletes them
// through their virtual destructor. Each objective keeps a Lua state of its own that
// has loaded objectives.lua, where its callbacks run; it reports progress,
// completion and failure to the level manager's objective-update list and, once
// the level script has finished setting it up, joins the new-objectives list that
// the game program sends to the clients as message 71.
//
// Objectives are set up by the level script through the objective functions: the
// newest objective stays the current one until FinishObjective or its destruction.

#include "tObjectiveData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CLua;
class CServerLevelManager;

enum ObjectiveType : uint32_t {
    OBJECTIVE_NONE = 0,
    OBJECTIVE_KILL = 1,
    OBJECTIVE_EXPLORE = 2,
};

class IBaseObjective {
public:
    static constexpr size_t kDescriptionSize = 256;
    static constexpr size_t kCallbackSize = 64;
    // The name and the "()" that make it a call.
    static constexpr size_t kMaxCallbackName = kCallbackSize - 3;
    static constexpr const char* kScriptPath = "Resources/Scripts/LUA/objectives.lua";
    static constexpr uint16_t kCreateMessage = 71;
    static constexpr uint8_t kServerPlayer = 0xFF;
    static constexpr size_t kUpdateMessageSize = 9;
    static constexpr uint16_t kNoPlayer = 0xFFFF;
    // A kill objective with the longest texts: 17 bytes of fields, 255 of description
    // and 31 of entity type.
    static constexpr size_t kMaxCreateMessage = 17 + 255 + 31;

    // Makes the Lua state, takes the next objective id and becomes the current objective.
    IBaseObjective();
    // A copy shares the source's Lua state and keeps its id; it does not become current.
    IBaseObjective(const IBaseObjective& other);
    IBaseObjective& operator=(const IBaseObjective& other);
    // Stops being the current objective.
    virtual ~IBaseObjective();

    // One server frame, called by the owning body's ActiveUpdate.
    virtual void Update() = 0;
    // Run the callback in the objective's Lua state (errors are ignored), then append
    // the update record {72, 73 or 74; player; id} to the level manager's list.
    virtual void OnProgress();
    virtual void OnComplete();
    virtual void OnFail();
    // Ends the script's set-up: no objective is current any more, and this one joins
    // the level manager's new objectives.
    virtual void FinishObjective();
    // Writes message 71, header included, and returns its length; 0 for a null
    // buffer. The one-argument form needs kMaxCreateMessage bytes; the other writes
    // nothing and returns 0 when the message does not fit the capacity.
    virtual uint16_t GetNetworkCreateBuffer(char* buffer) = 0;
    virtual uint16_t GetNetworkCreateBuffer(char* buffer, size_t capacity) = 0;

    // Loads objectives.lua into the objective's Lua state; false when it cannot.
    bool BaseInit();

    ObjectiveType GetType() const { return m_nType; }
    uint16_t GetPlayerID() const { return m_nPlayerID; }
    void SetPlayerID(uint16_t player) { m_nPlayerID = player; }
    uint16_t GetObjID() const { return m_nObjectiveID; }
    bool IsCompleted() const { return m_bCompleted; }
    bool IsPossible() const { return m_bPossible; }
    void SetLevelManager(CServerLevelManager* manager) { m_pLevelManager = manager; }
    CServerLevelManager* GetLevelManager() const { return m_pLevelManager; }
    const char* GetDescription() const { return m_szDescription; }
    // Texts longer than their fields are cut: 255 characters of description, 61 of a
    // callback name (the field then holds the name followed by "()").
    void SetDescription(const char* text);
    void SetProgressCallback(const char* name);
    void SetCompleteCallback(const char* name);
    void SetFailCallback(const char* name);
    const char* GetProgressCallback() const { return m_szProgressCallback; }
    const char* GetCompleteCallback() const { return m_szCompleteCallback; }
    const char* GetFailCallback() const { return m_szFailCallback; }
    CLua* GetLua() const { return m_pLua.get(); }

    // The objective the level script is setting up; null when none.
    static IBaseObjective* GetCurrentObjective() { return m_pCurrentObj; }
    static void ClearCurrentObjective() { m_pCurrentObj = nullptr; }
    // The id the next objective takes. Ids wrap after 65535.
    static uint16_t GetNextObjectiveID() { return m_sObjectiveID; }
    static void SetNextObjectiveID(uint16_t id) { m_sObjectiveID = id; }

    // Message 72, 73 or 74 of one update record: 9 bytes, or 0 when the capacity is
    // smaller or the buffer null.
    static uint16_t GetNetworkUpdateBuffer(const tObjectiveData& update, char* buffer, size_t capacity);

protected:
    // Message 71 with the fields every objective shares, then the needed count and,
    // for a kill objective (entityType not null), the entity type.
    uint16_t WriteCreateMessage(char* buffer, size_t capacity, uint16_t needed, const char* entityType) const;
    void Report(uint16_t message, const char* callback);

    std::shared_ptr<CLua> m_pLua;
    char m_szDescription[kDescriptionSize];
    char m_szProgressCallback[kCallbackSize];
    char m_szCompleteCallback[kCallbackSize];
    char m_szFailCallback[kCallbackSize];
    ObjectiveType m_nType;
    CServerLevelManager* m_pLevelManager;
    uint16_t m_nPlayerID;
    uint16_t m_nObjectiveID;
    bool m_bCompleted;
    bool m_bPossible;

    static IBaseObjective* m_pCurrentObj;
    static uint16_t m_sObjectiveID;
};
