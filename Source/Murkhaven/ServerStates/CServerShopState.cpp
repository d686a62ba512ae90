/*
 * Takes up to four players through the shop on the server and then starts the next level. Init
 * opens a slot per player and broadcasts the opening; HandleMessage turns presses into steps and
 * cursor moves whose meaning depends on the slot's entry in m_nStage. Outgoing messages are built
 * in the one m_Buffer, so each must be sent before the next is built. Update polls m_nDone and,
 * once no slot is open, announces a level seed on two frames in a row before handing over. Item
 * lists in m_Players only borrow pointers, so they are emptied whenever the items are sold.
 */
#include "CServerShopState.h"

#include "CCharacterServer.h"
#include "CEntityServer.h"
#include "CGameServer.h"
#include "CPlayState.h"
#include "IBaseObjective.h"
#include "IBaseSkill.h"
#include "IGameState.h"
#include "ServerStage.h"
#include "ShopHandOver.h"
#include "ShopMessages.h"

#include <algorithm>
#include <ctime>

// Null until the first GetInstance and again after DeleteInstance, so Peek can return null between
// visits.
CServerShopState* CServerShopState::m_pInstance = nullptr;
bool CServerShopState::m_bLevelLatch = false;

using ShopRules::kCursorDown;
using ShopRules::kCursorLeft;
using ShopRules::kCursorRight;
using ShopRules::kCursorUp;

CServerShopState* CServerShopState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CServerShopState();
    return m_pInstance;
}

void CServerShopState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Slots begin as done; only OpenPlayer clears the flag, so a slot that was not opened cannot hold
// Update back.
CServerShopState::CServerShopState()
    : m_pOwner(nullptr), m_pServer(nullptr), m_nObjectiveBonus{}, m_nDone{1, 1, 1, 1}, m_nStage{}, m_Buffer{}
{
}

// The sale runs here too, for an object deleted without Shutdown. m_pOwner is read in it, so the
// owner has to be still alive or already null at this point.
CServerShopState::~CServerShopState() { SellLeftovers(); }

void CServerShopState::Shutdown() { SellLeftovers(); }

// What is left unsold goes without payment: the clients sold their copies already.
void CServerShopState::SellLeftovers()
{
    CCharacterServer** characters = m_pOwner != nullptr ? m_pOwner->GetServerCharacters() : nullptr;
    if (characters == nullptr)
        return;
    for (int i = 0; i < kSlots; ++i) {
        if (characters[i] != nullptr)
            characters[i]->SellAllItems();
        // Done for an empty slot as well: the lists are raw pointers to items that the sale has
        // just taken from the character.
        m_Players[i] = tShopPlayer();
    }
}

// The one place that reads the owner's character array. Null covers a slot outside 0-3, a missing
// owner, a missing array and an empty slot, so callers need a single check.
CCharacterServer* CServerShopState::Character(int slot) const
{
    if (!IsSlot(slot) || m_pOwner == nullptr)
        return nullptr;
    CCharacterServer** characters = m_pOwner->GetServerCharacters();
    return characters != nullptr ? characters[slot] : nullptr;
}

void CServerShopState::TakeOwner()
{
    IGameState* hosting = CPlayState::FindHostingState();
    if (hosting != nullptr)
        m_pOwner = hosting;
}

void CServerShopState::Init(CGameServer* server)
{
    ServerStage = SERVER_STAGE_SHOP;
    m_pServer = server;
    // A game that ended between the two seed frames leaves the latch set.
    m_bLevelLatch = false;
    // Character finds the slots through m_pOwner, so the owner must be settled before the level
    // number is raised and the slots are opened.
    TakeOwner();
    // Raised once per visit; Update later sends this number with the seed. It is kept in eight
    // bits: 4 becomes 5, and 255 wraps to 0.
    if (m_pOwner != nullptr)
        m_pOwner->SetLevelNumber(static_cast<uint8_t>(m_pOwner->GetLevelNumber() + 1));
    for (int i = 0; i < kSlots; ++i)
        OpenPlayer(i);
    // Comes after all slots are open, because OpenPlayer adds the objective bonus and the records
    // must show the experience that includes it.
    SendOpen();
    ShopHandOver::DeleteServerLevel();
}

void CServerShopState::OpenPlayer(int slot)
{
    // Sort only appends, so starting from an empty tShopPlayer is what keeps items of an earlier
    // visit out of the lists.
    m_Players[slot] = tShopPlayer();
    m_nObjectiveBonus[slot] = 0;
    m_nStage[slot] = SHOP_STAGE_RESULTS;
    CCharacterServer* character = Character(slot);
    IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
    // A slot with nobody to shop for counts as done, otherwise Update would wait for it without
    // end.
    if (body == nullptr) {
        m_nDone[slot] = 1;
        return;
    }
    body->SetActiveSkill(nullptr);
    character->SetState(1);
    m_nDone[slot] = 0;
    tShopPlayer& player = m_Players[slot];
    player.Sort(character->GetItems());
    player.m_Skills = body->GetSkills();
    player.m_SkillRequirements = body->GetSkillRequirements();
    // Only a CEntityServer carries objectives to count; another kind of body gets no bonus. Three
    // completed objectives give 3 * 250 = 750.
    if (const CEntityServer* server = dynamic_cast<const CEntityServer*>(body)) {
        for (const IBaseObjective* objective : server->GetObjectives())
            if (objective != nullptr && objective->IsCompleted())
                m_nObjectiveBonus[slot] += kObjectiveBonus;
    }
    character->AddExperience(m_nObjectiveBonus[slot]);
    // Someone dead without a way to shop does not hold up the others. The stage stays at the
    // results, from which a step press leads StepResults straight to the done stage.
    if (character->IsDead())
        m_nDone[slot] = 1;
}

void CServerShopState::SendOpen()
{
    std::vector<tShopRecord> records;
    for (int i = 0; i < kSlots; ++i) {
        const CCharacterServer* character = Character(i);
        // Slots without a body get no record, so the records can be fewer than four and each one
        // carries its slot number.
        if (character == nullptr || character->GetEntity() == nullptr)
            continue;
        tShopRecord record;
        record.m_nSlot = static_cast<uint8_t>(i);
        record.m_nKills = character->GetKillCount();
        record.m_nTotalKills = character->GetTotalKillCount();
        record.m_nExperience = character->GetCurrentExperience();
        record.m_nNeededExperience = character->GetNeededExperience();
        record.m_nTotalExperience = character->GetTotalExperience();
        record.m_nMomentumPotions = character->GetMomentumPotions();
        record.m_nHealthPotions = character->GetHealthPotions();
        record.m_nLives = character->GetLives();
        record.m_nLevel = character->GetLevel();
        record.m_nObjectiveBonus = m_nObjectiveBonus[i];
        // Empty skill places are left out, so each name travels with its place k; the position in
        // the list alone would not tell it.
        for (unsigned k = 0; k < IBaseCharacter::kNumSkills; ++k)
            if (character->GetSkill(k) != nullptr)
                record.m_Skills.push_back({ShopRules::SkillName(character->GetSkill(k)), static_cast<uint8_t>(k)});
        records.push_back(record);
    }
    Broadcast(Messages::BuildShopOpen(m_Buffer, sizeof m_Buffer, records));
}

// Takes the length a message builder returned for m_Buffer. Zero or less means there is nothing to
// send, so callers can pass the result on unchecked.
void CServerShopState::Broadcast(int16_t length)
{
    if (length > 0 && m_pServer != nullptr)
        m_pServer->Broadcast(m_Buffer, length);
}

void CServerShopState::Update()
{
    // One open slot ends the frame. Clearing the latch with it means that the two seed frames have
    // to follow each other with everyone done on both.
    for (uint8_t done : m_nDone) {
        if (done == 0) {
            m_bLevelLatch = false;
            return;
        }
    }
    // Counts the characters still in the game, not the slots that are done: a player who left is
    // done as well but should not enlarge the level.
    int present = 0;
    for (int i = 0; i < kSlots; ++i)
        if (Character(i) != nullptr)
            ++present;
    tLevelSeed seed;
    seed.m_nSeed = static_cast<uint32_t>(std::time(nullptr));
    // One player gives (1 + 1) * 2 = 4 rooms, four players give 10.
    seed.m_nRooms = static_cast<uint8_t>((present + 1) * 2);
    seed.m_nLevel = m_pOwner != nullptr ? m_pOwner->GetLevelNumber() : 0;
    Broadcast(Messages::BuildLevelSeed(m_Buffer, sizeof m_Buffer, seed));
    // The first frame with everyone done only sends the seed and sets the latch; the next one
    // sends it again and goes on to the handover.
    if (!m_bLevelLatch) {
        m_bLevelLatch = true;
        return;
    }
    // The latch is static and outlives this object, so it is cleared while the visit ends. The
    // stage change goes out before the server builds its level from the values broadcast in this
    // same call.
    m_bLevelLatch = false;
    Broadcast(Messages::BuildStageChangeEmpty(m_Buffer, sizeof m_Buffer));
    // The level state's Init deletes this object: nothing of it is touched after.
    ShopHandOver::StartServerLevel(m_pServer, seed.m_nSeed, seed.m_nRooms, seed.m_nLevel);
}

void CServerShopState::HandleMessage(const char* message, int16_t length, int8_t slot)
{
    // The length must cover the header before the type is read from it, and the slot must index
    // the four-entry arrays. Anything else is dropped without an answer.
    if (message == nullptr || length < kMessageHeaderSize || !IsSlot(slot))
        return;
    uint16_t flags = 0;
    switch (MessageType(message)) {
    case MSG_CHAT:
        Chat(message, length, slot);
        break;
    case MSG_SHOP_STEP:
        // The character is checked here for both kinds of press; the Step and Input methods below
        // dereference Character(slot) relying on it.
        if (Messages::ReadShopStep(message, length) && Character(slot) != nullptr)
            Step(slot);
        break;
    case MSG_SHOP_INPUT:
        if (Messages::ReadShopInput(message, length, flags) && Character(slot) != nullptr)
            Input(slot, flags);
        break;
    default:
        break;
    }
}

void CServerShopState::HandlePlayerLeft(int8_t slot)
{
    if (!IsSlot(slot))
        return;
    // Marking the slot done lets the remaining players go on. The gone stage matches no case in
    // Step, so a press that still arrives moves nothing.
    m_nDone[slot] = 1;
    m_nStage[slot] = SHOP_STAGE_GONE;
    // The lists point at the character's items, so they are emptied before the owner removes that
    // character.
    m_Players[slot] = tShopPlayer();
    if (m_pOwner != nullptr) {
        m_pOwner->RemovePlayer(static_cast<uint8_t>(slot));
        m_pOwner->RemoveServerCharacter(slot);
    }
    Broadcast(Messages::BuildPlayerLeft(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot)));
}

void CServerShopState::Chat(const char* message, int16_t length, int slot)
{
    std::string text;
    if (!Messages::ReadChat(message, length, text) || m_pServer == nullptr)
        return;
    // The line is formatted with the sender's slot and goes out through the server's SendAll,
    // unlike the shop's own answers, which use Broadcast.
    const int16_t size = Messages::BuildChatLine(m_Buffer, sizeof m_Buffer, Messages::FormatChatLine(slot, text));
    if (size > 0)
        m_pServer->SendAll(m_Buffer, size);
}

// The stage is stored before it is announced. The gold is zero for each change except the one out
// of the equipment, where it is the sum of the sale.
void CServerShopState::SetStage(int slot, uint8_t stage, uint32_t gold)
{
    m_nStage[slot] = stage;
    Broadcast(Messages::BuildShopStage(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), stage, gold));
}

void CServerShopState::Step(int slot)
{
    // The done and gone stages have no case, so pressing on after the end changes nothing and
    // sends nothing.
    switch (m_nStage[slot]) {
    case SHOP_STAGE_RESULTS:
        StepResults(slot);
        break;
    case SHOP_STAGE_EQUIPMENT:
        StepEquipment(slot);
        break;
    case SHOP_STAGE_SUPPLIES:
        StepSupplies(slot);
        break;
    case SHOP_STAGE_SKILLS:
        StepSkills(slot);
        break;
    default:
        break;
    }
}

void CServerShopState::StepResults(int slot)
{
    // The dead skip equipment, supplies and skills and go from the results to the end.
    if (Character(slot)->IsDead()) {
        m_nDone[slot] = 1;
        SetStage(slot, SHOP_STAGE_DONE);
        return;
    }
    SetStage(slot, SHOP_STAGE_EQUIPMENT);
}

void CServerShopState::StepEquipment(int slot)
{
    tShopPlayer& player = m_Players[slot];
    // The same press has two meanings: on tabs 0-3 it equips the highlighted item, on kDoneTab it
    // closes the equipment and sells the rest.
    if (player.m_nTab != kDoneTab) {
        SendEquipment(slot);
        return;
    }
    CCharacterServer* character = Character(slot);
    // The gold of the sale becomes experience, which is the currency of the supplies. A sale of
    // 340 alone pays for three potions at 100 and leaves 40.
    const uint32_t gold = character->SellAllItems();
    character->AddExperience(gold);
    // The lists named the items just deleted.
    player.m_Weapons.clear();
    player.m_Armors.clear();
    player.m_Helmets.clear();
    player.m_Accessories.clear();
    player.m_nTab = 0;
    player.m_nCursor = 0;
    SetStage(slot, SHOP_STAGE_SUPPLIES, gold);
}

void CServerShopState::SendEquipment(int slot)
{
    CCharacterServer* character = Character(slot);
    if (character == nullptr)
        return;
    tShopPlayer& player = m_Players[slot];
    std::vector<IItem*>* list = player.FamilyList(player.m_nTab);
    // Also catches the empty list: moving up in one leaves the cursor at 4294967295, which is not
    // below a size of 0.
    if (list == nullptr || player.m_nCursor >= list->size())
        return;
    // The index is kept because it is what the clients are told: the position before the erase,
    // valid only against the list as it stood then.
    const uint32_t index = player.m_nCursor;
    IItem* item = (*list)[index];
    IItem* replaced = ShopRules::Equip(*character, player.m_nTab, item);
    // The equipped item leaves its place and the replaced one goes to the end. With A, B, C, the
    // cursor on B and W worn before, the list becomes A, C, W. The screens hold the same lists by
    // index, so this order matters to them.
    list->erase(list->begin() + index);
    if (replaced != nullptr) {
        ShopRules::KeepInInventory(*character, replaced);
        list->push_back(replaced);
    }
    Broadcast(Messages::BuildShopEquipment(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), player.m_nTab,
                                           index));
    player.m_nCursor = 0;
}

void CServerShopState::StepSupplies(int slot)
{
    CCharacterServer* character = Character(slot);
    const uint32_t cursor = m_Players[slot].m_nCursor;
    // Entry 3, the last, is the way out; entries 0 and 1 are potions for 100 each and entry 2 is a
    // life for 1000.
    if (cursor == kSupplyEntries - 1) {
        LeaveSupplies(slot);
        return;
    }
    // When the experience does not suffice, nothing is bought and nobody is told, so the broadcast
    // below stands for a completed purchase.
    if (!character->SpendExperience(cursor == 2 ? kLifeCost : kPotionCost))
        return;
    if (cursor == 0)
        character->AddHealthPotion();
    else if (cursor == 1)
        character->AddMomentumPotion();
    else if (character->GetLives() < 255)
        character->SetLives(static_cast<uint8_t>(character->GetLives() + 1));
    Broadcast(Messages::BuildExperienceSpent(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot),
                                             static_cast<uint8_t>(cursor)));
}

void CServerShopState::LeaveSupplies(int slot)
{
    CCharacterServer* character = Character(slot);
    tShopPlayer& player = m_Players[slot];
    player.m_nCursor = 0;
    // ApplyExperience(0) brings no new experience but can raise the level from what is left after
    // shopping. Comparing the level across the call shows whether the clients need the new values.
    const uint16_t before = character->GetLevel();
    character->ApplyExperience(0);
    const IBaseEntity* body = character->GetEntity();
    if (character->GetLevel() != before && body != nullptr) {
        tLevelUp up;
        up.m_nLevel = character->GetLevel();
        up.m_fHealth = body->GetCurHealth();
        up.m_fMaxHealth = body->GetMaxHealth();
        up.m_nMaxMomentum = body->GetMaxMomentum();
        up.m_nAttack = body->GetAttack();
        up.m_nDefense = body->GetDefense();
        up.m_fAttackSpeed = body->GetAttackSpeed();
        up.m_fMoveSpeed = body->GetMoveSpeed();
        up.m_fScale = body->GetScale();
        Broadcast(Messages::BuildLevelUp(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), up));
    }
    player.m_LearnableSkills.clear();
    std::vector<std::string> names;
    // Skills and requirements are parallel lists; the shorter one sets the count, so an entry
    // lacking its partner is ignored.
    const size_t count = std::min(player.m_Skills.size(), player.m_SkillRequirements.size());
    for (size_t k = 0; k < count; ++k) {
        // Uses the level after the possible rise above. At level 5, requirements of 1, 5 and 8
        // make the first two skills learnable. The names are sent in the order of
        // m_LearnableSkills, so a cursor means the same skill on both sides.
        if (player.m_SkillRequirements[k] <= static_cast<int>(character->GetLevel())) {
            player.m_LearnableSkills.push_back(player.m_Skills[k]);
            names.push_back(ShopRules::SkillName(player.m_Skills[k]));
        }
    }
    Broadcast(Messages::BuildShopSkills(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), names));
    player.m_nTab = 0;
    SetStage(slot, SHOP_STAGE_SKILLS);
}

void CServerShopState::StepSkills(int slot)
{
    tShopPlayer& player = m_Players[slot];
    // The list has one more place behind the skills, and only that one finishes. With three
    // learnable skills the cursor must stand at 3; with none, the starting position 0 already
    // finishes.
    if (player.m_nCursor != player.m_LearnableSkills.size())
        return;
    m_nDone[slot] = 1;
    player.m_nCursor = 0;
    player.m_nTab = 0;
    SetStage(slot, SHOP_STAGE_DONE);
}

void CServerShopState::Input(int slot, uint16_t flags)
{
    const uint8_t stage = m_nStage[slot];
    // Up or down counts as a list move only without left or right; a mixed press falls through to
    // the general answer below.
    const bool moved = (flags & (kCursorUp | kCursorDown)) != 0 && (flags & (kCursorLeft | kCursorRight)) == 0;
    if (moved && (stage == SHOP_STAGE_SUPPLIES || stage == SHOP_STAGE_SKILLS)) {
        MoveListCursor(slot, (flags & kCursorUp) != 0);
        return;
    }
    uint16_t result = MoveCursor(slot, flags);
    // At most one of the two results is non-zero, since MoveCursor acts only in the equipment
    // stage and AssignSkill only in the skills stage. The answer is broadcast even when both are
    // zero.
    result |= AssignSkill(slot, flags);
    Broadcast(Messages::BuildShopCursor(m_Buffer, sizeof m_Buffer, static_cast<uint8_t>(slot), result));
}

// Right, left, up or down on the equipment tabs, the first of them that is set.
uint16_t CServerShopState::MoveCursor(int slot, uint16_t flags)
{
    if (m_nStage[slot] != SHOP_STAGE_EQUIPMENT)
        return 0;
    tShopPlayer& player = m_Players[slot];
    if ((flags & kCursorRight) != 0) {
        // The tabs form a ring of five: right from 4 leads to 0, left from 0 leads to 4. The
        // cursor returns to the top, as the next list has a length of its own.
        player.m_nTab = player.m_nTab >= kDoneTab ? 0 : player.m_nTab + 1;
        player.m_nCursor = 0;
        return kCursorRight;
    }
    if ((flags & kCursorLeft) != 0) {
        player.m_nTab = player.m_nTab == 0 ? kDoneTab : player.m_nTab - 1;
        player.m_nCursor = 0;
        return kCursorLeft;
    }
    const std::vector<IItem*>* list = player.FamilyList(player.m_nTab);
    // The done tab has no list, so up and down do nothing there.
    if (list == nullptr || (flags & (kCursorUp | kCursorDown)) == 0)
        return 0;
    const uint32_t size = static_cast<uint32_t>(list->size());
    if ((flags & kCursorUp) != 0) {
        // An empty list has no last entry: the cursor then names none.
        player.m_nCursor = player.m_nCursor == 0 ? size - 1 : player.m_nCursor - 1;
        return kCursorUp;
    }
    // Wraps to the first entry behind the last one. For an empty list the test holds for any
    // cursor, so the result is 0.
    player.m_nCursor = player.m_nCursor + 1 >= size ? 0 : player.m_nCursor + 1;
    return kCursorDown;
}

// Up or down on the supplies or the skills list, which answer with the cursor.
void CServerShopState::MoveListCursor(int slot, bool up)
{
    tShopPlayer& player = m_Players[slot];
    const bool supplies = m_nStage[slot] == SHOP_STAGE_SUPPLIES;
    // The last valid position: 3 for the supplies, and for the skills the place just behind them,
    // which StepSkills takes as the way out. Up from 0 goes there, down from there returns to 0.
    const uint32_t last = supplies ? kSupplyEntries - 1 : static_cast<uint32_t>(player.m_LearnableSkills.size());
    if (up)
        player.m_nCursor = player.m_nCursor == 0 || player.m_nCursor > last ? last : player.m_nCursor - 1;
    else
        player.m_nCursor = player.m_nCursor >= last ? 0 : player.m_nCursor + 1;
    const uint8_t p = static_cast<uint8_t>(slot);
    Broadcast(supplies ? Messages::BuildShopSupplyCursor(m_Buffer, sizeof m_Buffer, p, player.m_nCursor)
                       : Messages::BuildShopSkillCursor(m_Buffer, sizeof m_Buffer, p, player.m_nCursor));
}

// A skill key puts the highlighted learnable skill into its slot and out of any other.
uint16_t CServerShopState::AssignSkill(int slot, uint16_t flags)
{
    tShopPlayer& player = m_Players[slot];
    // The place behind the last skill holds nothing to assign, so a skill key is ignored there.
    if (m_nStage[slot] != SHOP_STAGE_SKILLS || player.m_nCursor >= player.m_LearnableSkills.size())
        return 0;
    CCharacterServer* character = Character(slot);
    IBaseSkill* skill = player.m_LearnableSkills[player.m_nCursor];
    // Only the lowest set skill bit acts; the return below leaves the others unread.
    for (unsigned k = 0; k < IBaseCharacter::kNumSkills; ++k) {
        if ((flags & ShopRules::kSkillBits[k]) == 0)
            continue;
        // Taken out of its old place first, so a skill fills one place at most. A skill in place 0
        // assigned to place 2 empties 0 and pushes out whatever 2 held.
        for (unsigned j = 0; j < IBaseCharacter::kNumSkills; ++j)
            if (character->GetSkill(j) == skill)
                character->SetSkill(nullptr, static_cast<int>(j));
        character->SetSkill(skill, static_cast<int>(k));
        return ShopRules::kSkillBits[k];
    }
    return 0;
}
