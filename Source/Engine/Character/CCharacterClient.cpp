/*
 * Ties a player's character data to a body in the scene. Init takes the body over and hangs a
 * coloured ring on it; HandleInput turns buttons into an action number, and UseSkill starts the
 * skill of a slot and fits the animation to its timing. The equipment setters move items between
 * m_Items and the worn slots, and for weapons and helmets also hang their scene frames on the
 * body's nodes. m_pBody is null before a successful Init and after Destroy, so the methods that
 * need the body test it first.
 */
#include "CCharacterClient.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CEntityCharacterClient.h"
#include "CHelmet.h"
#include "CModelAppearanceResource.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CPetClient.h"
#include "CSceneEmitter.h"
#include "CSceneSpatialEntity.h"
#include "CSkillClient.h"
#include "CSkillSetting.h"
#include "CWeapon.h"
#include "IModel.h"
#include "Matrix.h"
#include "MeshRenderFunctions.h"
#include "ResourceTypes.h"
#include "StringCompare.h"
#include "Vector.h"
#include "core/MemManager.h"

#include <algorithm>

namespace {

constexpr unsigned kNumColours = 4;
const char* const kRingModels[kNumColours] = {"PlayerRingRed.mdl.bin", "PlayerRingBlue.mdl.bin",
                                              "PlayerRingGreen.mdl.bin", "PlayerRingYellow.mdl.bin"};
const char* const kRingAppearance = "PlayerRing.apr.bin";
constexpr float kRingHeight = 0.01f;
constexpr uint8_t kRingDrawSet = 6;
constexpr uint8_t kEffectDrawSet = 7;
// The hand of the warrior and the druid holds the grip a little lower.
constexpr float kHandOffset = 0.05f;
constexpr float kHelmetScale = 0.9f;
constexpr float kHalfPi = 1.57079633f;
constexpr int kTargetMethodProjectile = 1;

enum InputBits : int16_t {
    INPUT_FIRST = 0x40,
    INPUT_SECOND = 0x80,
    INPUT_THIRD = 0x100,
    INPUT_FOURTH = 0x200,
    INPUT_TOGGLE_POTIONS = 0x400,
};

struct tPrefixEffect {
    char code;
    const char* file;
    bool onTip;  // carried by "weaponHi", else by "weaponLo"
};
const tPrefixEffect kPrefixEffects[] = {{45, "fire_weapon.eft", false},
                                        {46, "ice_weapon.eft", true},
                                        {47, "light_weapon.eft", false},
                                        {48, "dark_weapon.eft", true}};

// Null for a code outside the table, which AddPrefixEffect takes as a weapon without an effect.
const tPrefixEffect* PrefixEffectOf(char code)
{
    for (const tPrefixEffect& effect : kPrefixEffects)
        if (effect.code == code)
            return &effect;
    return nullptr;
}

// The type test guards the cast, and null passes through, so a FindNode result can be handed in
// directly.
CSceneFrame* AsFrame(ISceneNode* node)
{
    return node != nullptr && node->IsType(SCENE_NODE_FRAME) ? static_cast<CSceneFrame*>(node) : nullptr;
}

tVector3 WorldPosition(CSceneFrame& frame)
{
    // A dirty frame still holds the world position from before its last change.
    if (frame.GetDirty())
        frame.UpdateWorld();
    return frame.GetWorldPosition();
}

void MoveUp(CSceneFrame& frame, float dy)
{
    tVector3 position = frame.GetLocalPosition();
    position.y += dy;
    frame.SetLocalPosition(position);
    frame.SetDirty(true);
}

// Links both ways, child to parent and parent to child. Without a node it does nothing, so an item
// can be worn by a body that has no place to show it.
void Attach(ISceneNode* node, CSceneFrame& frame)
{
    if (node == nullptr)
        return;
    node->AddChild(&frame);
    frame.SetParent(node);
}

void Detach(ISceneNode* node, CSceneFrame& frame)
{
    if (node != nullptr)
        node->RemoveChild(&frame);
}

// Looks at direct children only and passes over those without a name.
bool HasChildNamed(const ISceneNode& node, const char* name)
{
    for (const ISceneNode* child : node.GetChildren())
        if (child->GetName() != nullptr && PYX::StrICmp(child->GetName(), name) == 0)
            return true;
    return false;
}

}  // namespace

CCharacterClient::CCharacterClient() : m_pRing(nullptr), m_pPet(nullptr), m_pBody(nullptr) {}

CCharacterClient::~CCharacterClient()
{
    // Destroy nulls the ring, body and pet pointers, so after an explicit Destroy this second run
    // has none of them left to release.
    CCharacterClient::Destroy();
}

bool CCharacterClient::Init(IBaseEntity* body, uint8_t lives, char colour, uint8_t healthPotions,
                            uint8_t momentumPotions, CWeapon* weapons[2], CAccessory* accessory, CArmor* armor,
                            CHelmet* helmet)
{
    // The cast comes first, so null or a body of another class fails before the base class is set
    // up. m_pBody is stored only on success.
    CEntityCharacterClient* client = dynamic_cast<CEntityCharacterClient*>(body);
    if (client == nullptr ||
        !IBaseCharacter::Init(body, lives, colour, healthPotions, momentumPotions, weapons, accessory, armor, helmet))
        return false;
    m_pBody = client;
    CreateRing(colour);
    if (m_pBody->GetSpatialNode() != nullptr)
        m_pBody->GetSpatialNode()->SetPriority(kPriority);
    const std::vector<CSkillClient*>& starters = m_pBody->GetStarterSkills();
    // Starters fill the slots in order and the rest become null, which UseSkill refuses: with two
    // starters, slots 0 and 1 are filled.
    for (unsigned i = 0; i < kNumSkills; ++i)
        m_pSkills[i] = i < starters.size() ? starters[i] : nullptr;
    SetLevel(1);
    return true;
}

void CCharacterClient::CreateRing(char colour)
{
    // char may be signed, so a negative colour is turned away before the cast would make it a huge
    // index. A character that gets no ring still works, as Init does not ask for one.
    if (colour < 0 || static_cast<unsigned>(colour) >= kNumColours || m_pBody->GetModelInstance() == nullptr)
        return;
    const IModel* model =
        static_cast<const CModelResource*>(m_Bucket.LoadResource(kRingModels[static_cast<unsigned>(colour)],
                                                                 RESOURCE_MODEL))
            ->GetModel();
    const IModelAppearance* appearance =
        static_cast<const CModelAppearanceResource*>(m_Bucket.LoadResource(kRingAppearance, RESOURCE_MODEL_APPEARANCE))
            ->GetModelAppearance();
    if (model == nullptr || appearance == nullptr)
        return;
    m_pRing = model->CreateInstance(m_pBody->GetSpatialNode(), appearance, 0, false);
    if (m_pRing == nullptr)
        return;
    ISceneNode* shape = m_pRing->FindNode("PlayerRingShape");
    // The ring instance is kept even when its shape is not found, and Destroy still releases it;
    // only the settings below are left out.
    if (shape == nullptr || !shape->IsType(SCENE_NODE_RENDER))
        return;
    CSceneRenderNode* ring = static_cast<CSceneRenderNode*>(shape);
    ring->SetLocalPosition(tVector3{0.0f, kRingHeight, 0.0f});
    ring->SetRenderFunc(RenderMeshNoLightingNoDepthWrite);
    ring->SetDrawSet(kRingDrawSet, true);
}

bool CCharacterClient::Update(float dt, CServerLevelManager*)
{
    if (m_pBody == nullptr)
        return false;
    // The skill has ended, so the attack ends too. The reset state is the one from which
    // SetVelocity chooses between idle and walking.
    if (m_pBody->GetActiveSkill() == nullptr && m_pBody->GetState() == ENTITY_STATE_ATTACKING)
        m_pBody->SetState(ENTITY_STATE_RESET);
    m_pBody->ActiveUpdate(dt, nullptr);
    return true;
}

// Only names an action and starts none: 0 to 3 are skill slots, 4 and 5 are the two potion
// choices, and -1 is nothing to do. The toggle button wins over the others pressed with it.
int16_t CCharacterClient::HandleInput(int16_t inputFlags, CServerLevelManager*)
{
    if (m_pBody == nullptr || m_pBody->GetState() == ENTITY_STATE_DEAD ||
        m_pBody->GetState() == ENTITY_STATE_ATTACKING)
        return -1;
    if (inputFlags & INPUT_TOGGLE_POTIONS) {
        TogglePotionsActive();
        return -1;
    }
    // While potions are active the first two buttons stand for them and no skill can be chosen.
    // This comes before the active skill test, so a skill in progress does not by itself block a
    // potion.
    if (IsPotionsActive()) {
        if (inputFlags & INPUT_FIRST)
            return 4;
        return (inputFlags & INPUT_SECOND) ? 5 : -1;
    }
    if (m_pBody->GetActiveSkill() != nullptr)
        return -1;
    const int16_t keys[kNumSkills] = {INPUT_FIRST, INPUT_SECOND, INPUT_THIRD, INPUT_FOURTH};
    // The lowest slot wins when several buttons are down: flags 0x180 hold the second and third,
    // and give slot 1.
    for (int16_t slot = 0; slot < static_cast<int16_t>(kNumSkills); ++slot)
        if (inputFlags & keys[slot])
            return slot;
    return -1;
}

void CCharacterClient::Destroy()
{
    IBaseCharacter::Destroy();
    m_Bucket.Destroy();
    // The ring was created under the body's spatial node, so it goes while the body still exists.
    if (m_pRing != nullptr) {
        m_pRing->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pRing);
        m_pRing = nullptr;
    }
    if (m_pBody != nullptr) {
        m_pBody->Kill();
        CMemManager::GetInstance()->DeleteObject(m_pBody);
        m_pBody = nullptr;
    }
    // The pet outlives this character in the level: it must not tell it of its death.
    if (CPetClient* pet = dynamic_cast<CPetClient*>(m_pPet))
        pet->SetOwner(nullptr);
    m_pPet = nullptr;
}

void CCharacterClient::SwitchSelectedWeapon()
{
    const uint32_t previous = m_nSelectedWeapon;
    const uint32_t other = previous == 0 ? 1 : 0;
    if (m_pWeapons[other] == nullptr)
        return;
    m_nSelectedWeapon = other;
    if (m_pBody == nullptr)
        return;
    // The speed is set before the hand is looked up, so a body without a hand joint still attacks
    // at the new weapon's pace.
    m_pBody->SetWeaponSpeed(m_pWeapons[other]->GetAttackSpeed());
    // A body whose model has no joint 21 has no hand to move the frames on.
    const CModelInstance* instance = m_pBody->GetModelInstance();
    if (instance == nullptr || instance->GetModel() == nullptr || instance->GetJoints() == nullptr ||
        instance->GetModel()->GetNumFrames() <= kHandJoint)
        return;
    ISceneNode* hand = instance->GetJoints()[kHandJoint];
    if (hand == nullptr)
        return;
    if (m_pWeapons[previous] != nullptr)
        Detach(hand, *m_pWeapons[previous]->GetSceneFrame());
    // A weapon put in the unselected slot was not hung on the hand by SetWeapon; it first appears
    // here, when its slot is selected.
    Attach(hand, *m_pWeapons[other]->GetSceneFrame());
}

float CCharacterClient::ApplyDamage(float amount, int element)
{
    return m_pBody != nullptr ? m_pBody->ApplyDamage(amount, element) : 0.0f;
}

IBaseEntity* CCharacterClient::GetEntity()
{
    return m_pBody;
}

const IBaseEntity* CCharacterClient::GetEntity() const
{
    return m_pBody;
}

void CCharacterClient::SetVelocity(tVector3& velocity)
{
    if (m_pBody == nullptr || m_pBody->GetState() == ENTITY_STATE_DEAD ||
        m_pBody->GetState() == ENTITY_STATE_STUNNED)
        return;
    // Height does not count: a purely vertical velocity neither turns the body nor starts it
    // walking.
    const bool still = velocity.x == 0.0f && velocity.z == 0.0f;
    if (m_pBody->GetState() == ENTITY_STATE_RESET)
        m_pBody->SetState(still ? ENTITY_STATE_IDLE : ENTITY_STATE_WALKING);
    CSceneSpatialEntity* node = m_pBody->GetSpatialNode();
    if (!still) {
        // The caller's vector is changed too. Its length is lost, so the body gets a direction of
        // length 1.
        Vect3Normalize(velocity, velocity);
        if (node != nullptr) {
            const tVector3 p = node->GetLocalPosition();
            const tVector3& v = velocity;
            // Turns the body so that its local -z axis points along the movement, and keeps its
            // place. A velocity of (0, 0, -1) gives no turn; (1, 0, 0) makes -z point to +x.
            node->SetLocal(tMatrix4x4{{-v.z, 0.0f, v.x, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -v.x, 0.0f, -v.z, 0.0f, p.x,
                                       p.y, p.z, 1.0f}});
        }
    }
    m_pBody->SetVelocity(velocity);
}

// Null when the body, its model instance or the node is missing; Attach and Detach accept that.
ISceneNode* CCharacterClient::FindBodyNode(const char* name) const
{
    CModelInstance* instance = m_pBody != nullptr ? m_pBody->GetModelInstance() : nullptr;
    return instance != nullptr ? instance->FindNode(name) : nullptr;
}

CWeapon* CCharacterClient::SetWeapon(CWeapon* weapon, int slot)
{
    // A weapon already worn in either hand stays where it is: two slots must never own it.
    if (slot < 0 || static_cast<unsigned>(slot) >= kNumWeapons || weapon == nullptr ||
        weapon == m_pWeapons[0] || weapon == m_pWeapons[1])
        return nullptr;
    // Removed first, so the weapon is never listed as stored while it is worn.
    TakeFromInventory(weapon);
    CWeapon* old = m_pWeapons[slot];
    ISceneNode* hand = FindBodyNode("RTHold");
    if (hand != nullptr) {
        MoveUp(*weapon->GetSceneFrame(), -kHandOffset);
        // The outgoing weapon gets back the 0.05 it lost when it was put on, so changing weapons
        // repeatedly does not let the grip drift. The other hand node uses no offset, so neither
        // weapon is moved there.
        if (old != nullptr)
            MoveUp(*old->GetSceneFrame(), kHandOffset);
    } else {
        hand = FindBodyNode("RTHold_Wizard");
    }
    AddPrefixEffect(*weapon);
    // Only the selected slot's weapon hangs in the hand; the other waits for SwitchSelectedWeapon.
    if (static_cast<uint32_t>(slot) == m_nSelectedWeapon) {
        if (old != nullptr) {
            Detach(hand, *old->GetSceneFrame());
            m_Items.push_back(old);
        }
        Attach(hand, *weapon->GetSceneFrame());
    }
    m_pWeapons[slot] = weapon;
    if (m_pBody != nullptr)
        m_pBody->SetWeaponSpeed(weapon->GetAttackSpeed());
    return old;
}

void CCharacterClient::AddPrefixEffect(CWeapon& weapon)
{
    CSceneFrame* lo = AsFrame(weapon.GetSceneFrame()->FindNode("weaponLo"));
    CSceneFrame* hi = AsFrame(weapon.GetSceneFrame()->FindNode("weaponHi"));
    const tPrefixEffect* effect = PrefixEffectOf(weapon.GetPrefix());
    if (lo == nullptr || hi == nullptr || effect == nullptr)
        return;
    CSceneFrame* carrier = effect->onTip ? hi : lo;
    // The name given to the emitter below is what this test finds, so a weapon put on again does
    // not collect a second effect.
    if (HasChildNamed(*carrier, "Effect"))
        return;
    CSceneEmitter* emitter = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(emitter, 1);
    emitter->CreateEmitter(effect->file);
    tVector3 span;
    // The distance between the two markers is the blade's length, and particle life is scaled by
    // it: markers 1.5 apart give a scale of 1.5.
    Vect3Subt(span, WorldPosition(*hi), WorldPosition(*lo));
    emitter->GetEmitter()->SetLifeScale(Vect3Length(span));
    Attach(carrier, *emitter);
    emitter->SetName("Effect");
    emitter->SetDrawSet(kEffectDrawSet, true);
}

// The speed that makes an animation last as long as the divisor: a length of 1.2 over 0.6 plays at
// 2.
float CCharacterClient::AnimationSpeed(float animationLength, float divisor)
{
    // A skill without wind-up or duration plays the animation at its own pace.
    return divisor > 0.0f ? animationLength / divisor : 1.0f;
}

bool CCharacterClient::UseSkill(int16_t slot, CServerLevelManager* manager)
{
    IBaseSkill* skill = slot >= 0 ? GetSkill(static_cast<unsigned>(slot)) : nullptr;
    // The skill itself may refuse, and then neither state nor animation changes.
    if (skill == nullptr || m_pBody == nullptr || !skill->UseSkill(manager))
        return false;
    // The state is set before channel 0 is read, so the length measured is that of the animation
    // the body plays once it is attacking.
    m_pBody->SetState(ENTITY_STATE_ATTACKING);
    CModelAnimationController* controller = m_pBody->GetAnimationController();
    if (controller->GetNumChannels() == 0)
        return true;
    const CModelAnimation* playing = controller->GetChannel(0).m_pAnimation;
    const float length = playing != nullptr ? playing->GetDuration() : 0.0f;
    const CSkillSetting* setting = skill->GetSetting();
    // A projectile skill fits the animation to the cast time alone, others to cast time plus
    // duration. With a length of 1, a cast time of 0.5 and a duration of 1.5, the speeds are 2 and
    // 0.5.
    const float divisor = setting->GetTargetMethod() == kTargetMethodProjectile
                              ? setting->GetCastTime()
                              : setting->GetCastTime() + skill->GetDuration();
    controller->SetupChannel(0, AnimationSpeed(length, divisor), 1.0f, 0.0f, 0);
    return true;
}

bool CCharacterClient::UseHealthPotion()
{
    // Only the count is kept here; the test stops it from wrapping below zero.
    if (m_nHealthPotions == 0)
        return false;
    --m_nHealthPotions;
    return true;
}

bool CCharacterClient::UseMomentumPotion()
{
    if (m_nMomentumPotions == 0)
        return false;
    --m_nMomentumPotions;
    return true;
}

void CCharacterClient::SetPet(IBaseEntity* pet)
{
    // A replaced client pet dies without telling this character, which by then holds
    // the new one.
    if (m_pPet != nullptr && m_pPet != pet) {
        if (CPetClient* old = dynamic_cast<CPetClient*>(m_pPet))
            old->KillYourself();
        else
            m_pPet->KillEntity();
    }
    m_pPet = pet;
}

// Forgets the pet without killing it, unlike SetPet with null.
void CCharacterClient::RemovePet()
{
    m_pPet = nullptr;
}

void CCharacterClient::LevelUp()
{
    if (m_pBody != nullptr)
        m_pBody->LevelUp();
}

void CCharacterClient::ApplyExperience(uint32_t) {}

bool CCharacterClient::Respawn()
{
    return m_pBody != nullptr && m_pBody->Respawn();
}

void CCharacterClient::OnDeath()
{
    // The count stays at zero however often this is called.
    if (m_nLives > 0)
        --m_nLives;
}

template <typename T>
T* CCharacterClient::SwapWorn(T*& slot, T* item)
{
    // Null comes back both when nothing changed and when the slot was empty, so it does not tell
    // the two apart. A replaced item is returned but is already stored in m_Items.
    if (item == nullptr || item == slot)
        return nullptr;
    TakeFromInventory(item);
    T* old = slot;
    if (old != nullptr)
        m_Items.push_back(old);
    slot = item;
    return old;
}

CArmor* CCharacterClient::SetArmor(CArmor* armor)
{
    return SwapWorn(m_pArmor, armor);
}

CAccessory* CCharacterClient::SetAccessory(CAccessory* accessory)
{
    return SwapWorn(m_pAccessory, accessory);
}

CHelmet* CCharacterClient::SetHelmet(CHelmet* helmet)
{
    if (helmet == nullptr || helmet == m_pHelmet)
        return nullptr;
    TakeFromInventory(helmet);
    ISceneNode* head = FindBodyNode("Upperback|Neck|Head");
    // A body without the first head node gets the helmet at nine tenths of its size and turned a
    // quarter about x. The local matrix is set outright, not added to, so wearing the helmet again
    // gives the same fit.
    if (head == nullptr && m_pBody != nullptr && m_pBody->GetModelInstance() != nullptr) {
        tMatrix4x4 scale, turn, local;
        MatrixScale(scale, kHelmetScale, kHelmetScale, kHelmetScale);
        MatrixRotationX(turn, kHalfPi);
        helmet->GetSceneFrame()->SetLocal(MatrixMultiply(local, scale, turn));
        head = FindBodyNode("W_head");
    }
    CHelmet* old = m_pHelmet;
    if (old != nullptr) {
        // The old helmet is taken off the node found for the new one, as both hang on the same
        // body.
        Detach(head, *old->GetSceneFrame());
        m_Items.push_back(old);
    }
    Attach(head, *helmet->GetSceneFrame());
    m_pHelmet = helmet;
    return old;
}

void CCharacterClient::SetLevel(uint16_t level)
{
    if (m_pBody != nullptr)
        m_pBody->SetLevel(level);
}

// Compares pointers, not contents, and removes one entry. An item that was not in the inventory,
// such as one just picked up, changes nothing.
void CCharacterClient::TakeFromInventory(const IItem* item)
{
    const auto found = std::find(m_Items.begin(), m_Items.end(), item);
    if (found != m_Items.end())
        m_Items.erase(found);
}
