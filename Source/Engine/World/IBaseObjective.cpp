/*
 * Holds what the objective kinds share: identity, texts, a Lua state, and the messages to the
 * clients. The constructor makes an objective current, the setters fill it in, and FinishObjective
 * hands it to the level manager. From then on events pass through Report, which runs the stored
 * callback and queues a small record. The two buffer writers turn an objective or such a record
 * into bytes. The current pointer and the id counter are static, so set-up handles one objective
 * at a time.
 */
#include "IBaseObjective.h"

#include "CBinaryWriter.h"
#include "CLua.h"
#include "CServerLevelManager.h"
#include "core/MemManager.h"

#include <cstring>

IBaseObjective* IBaseObjective::m_pCurrentObj = nullptr;
uint16_t IBaseObjective::m_sObjectiveID = 0;

namespace {

// The state comes from the memory manager, so the shared pointer carries a deleter that gives it
// back there. This happens when the last objective sharing the state lets go of it.
std::shared_ptr<CLua> MakeLua()
{
    CLua* lua = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(lua, 1);
    return std::shared_ptr<CLua>(lua, [](CLua* state) { CMemManager::GetInstance()->DeleteObject(state); });
}

// Copies at most size - 1 characters and terminates; null copies as empty.
void CopyCut(char* field, size_t size, const char* text)
{
    const size_t length = text == nullptr ? 0 : strnlen(text, size - 1);
    std::memcpy(field, text == nullptr ? "" : text, length);
    field[length] = '\0';
}

void SetCallback(char (&field)[IBaseObjective::kCallbackSize], const char* name)
{
    // The cut leaves room for the call brackets: at most 61 characters, then the two of "()" and
    // the terminator, fill the 64-byte field exactly.
    CopyCut(field, IBaseObjective::kMaxCallbackName + 1, name);
    std::strcat(field, "()");
}

}  // namespace

// The Lua state is the first member initialised, so an exception while making it uses up no id and
// leaves the current objective as it was.
IBaseObjective::IBaseObjective()
    : m_pLua(MakeLua()), m_szDescription{}, m_szProgressCallback{}, m_szCompleteCallback{}, m_szFailCallback{},
      m_nType(OBJECTIVE_NONE), m_pLevelManager(nullptr), m_nPlayerID(kNoPlayer), m_nObjectiveID(m_sObjectiveID++),
      m_bCompleted(false), m_bPossible(true)
{
    m_pCurrentObj = this;
}

// Both objects report under the same id afterwards, and a callback run through one changes the Lua
// globals the other sees.
IBaseObjective::IBaseObjective(const IBaseObjective& other)
    : m_pLua(other.m_pLua), m_nType(other.m_nType), m_pLevelManager(other.m_pLevelManager),
      m_nPlayerID(other.m_nPlayerID), m_nObjectiveID(other.m_nObjectiveID), m_bCompleted(other.m_bCompleted),
      m_bPossible(other.m_bPossible)
{
    std::memcpy(m_szDescription, other.m_szDescription, sizeof m_szDescription);
    std::memcpy(m_szProgressCallback, other.m_szProgressCallback, sizeof m_szProgressCallback);
    std::memcpy(m_szCompleteCallback, other.m_szCompleteCallback, sizeof m_szCompleteCallback);
    std::memcpy(m_szFailCallback, other.m_szFailCallback, sizeof m_szFailCallback);
}

IBaseObjective& IBaseObjective::operator=(const IBaseObjective& other)
{
    if (this == &other)
        return *this;
    m_pLua = other.m_pLua;
    std::memcpy(m_szDescription, other.m_szDescription, sizeof m_szDescription);
    std::memcpy(m_szProgressCallback, other.m_szProgressCallback, sizeof m_szProgressCallback);
    std::memcpy(m_szCompleteCallback, other.m_szCompleteCallback, sizeof m_szCompleteCallback);
    std::memcpy(m_szFailCallback, other.m_szFailCallback, sizeof m_szFailCallback);
    m_nType = other.m_nType;
    m_pLevelManager = other.m_pLevelManager;
    m_nPlayerID = other.m_nPlayerID;
    m_nObjectiveID = other.m_nObjectiveID;
    m_bCompleted = other.m_bCompleted;
    m_bPossible = other.m_bPossible;
    return *this;
}

IBaseObjective::~IBaseObjective()
{
    // The comparison matters: destroying an older objective or a copy must not end the set-up of
    // the one that is current.
    if (m_pCurrentObj == this)
        m_pCurrentObj = nullptr;
}

bool IBaseObjective::BaseInit()
{
    return m_pLua->LoadScript(kScriptPath);
}

void IBaseObjective::OnProgress()
{
    Report(OBJECTIVE_PROGRESS, m_szProgressCallback);
}

void IBaseObjective::OnComplete()
{
    Report(OBJECTIVE_COMPLETE, m_szCompleteCallback);
}

void IBaseObjective::OnFail()
{
    Report(OBJECTIVE_FAIL, m_szFailCallback);
}

// The callback field stays empty until its setter has run, and then no script is called. The
// callback runs before the record is queued, and it runs even without a level manager, in which
// case no record is made.
void IBaseObjective::Report(uint16_t message, const char* callback)
{
    if (callback[0] != '\0')
        m_pLua->RunString(callback);
    if (m_pLevelManager != nullptr)
        m_pLevelManager->AddObjectiveUpdate(tObjectiveData{message, m_nPlayerID, m_nObjectiveID});
}

void IBaseObjective::FinishObjective()
{
    m_pCurrentObj = nullptr;
    if (m_pLevelManager != nullptr)
        m_pLevelManager->AddNewObjective(this);
}

void IBaseObjective::SetDescription(const char* text)
{
    CopyCut(m_szDescription, sizeof m_szDescription, text);
}

void IBaseObjective::SetProgressCallback(const char* name)
{
    SetCallback(m_szProgressCallback, name);
}

void IBaseObjective::SetCompleteCallback(const char* name)
{
    SetCallback(m_szCompleteCallback, name);
}

void IBaseObjective::SetFailCallback(const char* name)
{
    SetCallback(m_szFailCallback, name);
}

uint16_t IBaseObjective::WriteCreateMessage(char* buffer, size_t capacity, uint16_t needed,
                                            const char* entityType) const
{
    const size_t descriptionLength = std::strlen(m_szDescription);
    const size_t typeLength = entityType == nullptr ? 0 : std::strlen(entityType);
    // The 15 bytes are seven 16-bit fields (total, message, player, id, description length, type,
    // needed) and one sender byte. A 10-character description with a 6-character entity type gives
    // 15 + 10 + 2 + 6 = 33; without an entity type it gives 25.
    const size_t total = 15 + descriptionLength + (entityType == nullptr ? 0 : 2 + typeLength);
    if (buffer == nullptr || total > capacity)
        return 0;
    PYX::CBinaryWriter out;
    out.WriteU16(static_cast<uint16_t>(total));
    out.WriteU16(kCreateMessage);
    out.WriteU8(kServerPlayer);
    out.WriteU16(m_nPlayerID);
    out.WriteU16(m_nObjectiveID);
    out.WriteU16(static_cast<uint16_t>(descriptionLength));
    out.WriteBytes(m_szDescription, descriptionLength);
    out.WriteU16(static_cast<uint16_t>(m_nType));
    out.WriteU16(needed);
    // Null and empty differ: null leaves the field out, while an empty entity type still writes a
    // length of 0.
    if (entityType != nullptr) {
        out.WriteU16(static_cast<uint16_t>(typeLength));
        out.WriteBytes(entityType, typeLength);
    }
    std::memcpy(buffer, out.GetData().data(), out.Size());
    return static_cast<uint16_t>(out.Size());
}

// The size is fixed: four 16-bit fields and the sender byte make 9, and the leading length counts
// itself.
uint16_t IBaseObjective::GetNetworkUpdateBuffer(const tObjectiveData& update, char* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity < kUpdateMessageSize)
        return 0;
    PYX::CBinaryWriter out;
    out.WriteU16(static_cast<uint16_t>(kUpdateMessageSize));
    out.WriteU16(update.message);
    out.WriteU8(kServerPlayer);
    out.WriteU16(update.playerID);
    out.WriteU16(update.objectiveID);
    std::memcpy(buffer, out.GetData().data(), out.Size());
    return static_cast<uint16_t>(out.Size());
}
