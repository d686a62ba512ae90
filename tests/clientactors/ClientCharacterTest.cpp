// The client character: input to requests, the skill replay's animation speed, the
// turn to the velocity, the colour ring, the weapon on the hand with its prefix
// effect, the helmet on the head and the weapon switch on joint 21.

#include "ClientActorSupport.h"
#include "CModelAnimation.h"
#include "CModelInstance.h"
#include "CSceneEmitter.h"
#include "CSceneSpatialEntity.h"
#include "IModel.h"
#include "MeshRenderFunctions.h"
#include "Vector.h"
#include "CAccessory.h"
#include "CArmor.h"

#include <cmath>

namespace {

class ClientCharacter : public CClientActorTest {
protected:
    // Counts direct children named Effect; deeper nodes are not visited, so ask at the node that
    // carries the effect. The null test comes first because building a std::string from a null
    // name is undefined.
    static int Effects(ISceneNode& node)
    {
        int n = 0;
        for (ISceneNode* child : node.GetChildren())
            n += child->GetName() != nullptr && std::string(child->GetName()) == "Effect";
        return n;
    }
    static float Height(CWeapon& weapon) { return weapon.GetSceneFrame()->GetLocalPosition().y; }
};

// Walks one character through the input rules. With potions off, 0x40 to 0x200 give requests 0 to
// 3; with potions on, 0x40 and 0x80 give 4 and 5, and 0x100 gives nothing. 0x400 flips the potion
// mode and beats a request bit in the same input, as 0x440 shows. An active skill holds back
// request 0 but not request 4, and a dead body ignores even the flip.
TEST_F(ClientCharacter, InputBecomesTheRequestOfTheFirstMatchingRule)
{
    const struct {
        uint8_t state;
        bool potions;
        bool skillActive;
        int16_t flags;
        int16_t request;
        bool potionsAfter;
    } cases[] = {
        {ENTITY_STATE_IDLE, false, false, 0x40, 0, false},    {ENTITY_STATE_IDLE, false, false, 0x80, 1, false},
        {ENTITY_STATE_IDLE, false, false, 0x100, 2, false},   {ENTITY_STATE_IDLE, false, false, 0x200, 3, false},
        {ENTITY_STATE_IDLE, false, false, 0, -1, false},      {ENTITY_STATE_IDLE, false, true, 0x40, -1, false},
        {ENTITY_STATE_IDLE, false, false, 0x440, -1, true},   {ENTITY_STATE_IDLE, true, false, 0x400, -1, false},
        {ENTITY_STATE_IDLE, true, false, 0x40, 4, true},      {ENTITY_STATE_IDLE, true, false, 0x80, 5, true},
        {ENTITY_STATE_IDLE, true, false, 0x100, -1, true},    {ENTITY_STATE_IDLE, true, true, 0x40, 4, true},
        {ENTITY_STATE_WALKING, false, false, 0xC0, 0, false}, {ENTITY_STATE_DEAD, false, false, 0x40, -1, false},
        {ENTITY_STATE_DEAD, false, false, 0x400, -1, false},  {ENTITY_STATE_ATTACKING, true, false, 0x40, -1, true},
    };
    CCharacterClient character;
    InitCharacter(character);
    IBaseEntity* body = character.GetEntity();
    CSkillSetting setting;
    Numbers(setting, 1.0f, 0.5f);
    CSkillClient skill;
    skill.Init(&setting, body, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.potions << " " << c.skillActive << " "
                                        << std::hex << c.flags);
        // SetState cannot lead a body out of ENTITY_STATE_DEAD, so the respawn has to come before
        // the row's own state.
        static_cast<CEntityCharacterClient*>(body)->Respawn();
        body->SetState(c.state);
        body->SetActiveSkill(c.skillActive ? &skill : nullptr);
        if (character.IsPotionsActive() != c.potions)
            character.TogglePotionsActive();
        EXPECT_EQ(character.HandleInput(c.flags, nullptr), c.request);
        EXPECT_EQ(character.IsPotionsActive(), c.potionsAfter);
        // The skill is a local that is destroyed before the character, so the body must not keep
        // the pointer past the loop.
        body->SetActiveSkill(nullptr);
    }
}

// Casts from slot 2 and checks how fast the Attack clip runs. With target method 0 the clip is
// fitted to duration plus cast time, 1.0 + 0.5 = 1.5 seconds; with method 1 to the cast time
// alone, 0.5. When that time is 0, as for a duration of 2.0 with method 1 and no cast time,
// nothing is divided and the speed stays 1.
TEST_F(ClientCharacter, TheReplayFitsTheAttackAnimationToTheSkill)
{
    const struct {
        float duration;
        float castTime;
        int targetMethod;
        float divisor;  // 0: the animation's own pace
    } cases[] = {
        {1.0f, 0.5f, 0, 1.5f}, {1.0f, 0.5f, 1, 0.5f}, {2.0f, 0.0f, 1, 0.0f}, {0.0f, 0.0f, 0, 0.0f},
        {0.0f, 0.25f, 2, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.castTime << " " << c.targetMethod);
        CCharacterClient character;
        InitCharacter(character);
        IBaseEntity* body = character.GetEntity();
        body->SetAttackSpeed(1.0f);
        CSkillSetting setting;
        Numbers(setting, c.duration, c.castTime, 0, c.targetMethod);
        CSkillClient* skill = Make<CSkillClient>();
        skill->Init(&setting, body, false);
        body->GetSkills().push_back(skill);
        character.SetSkill(skill, 2);
        ASSERT_TRUE(character.UseSkill(2, nullptr));
        EXPECT_EQ(body->GetState(), ENTITY_STATE_ATTACKING);
        const auto& channel = body->GetAnimationController()->GetChannel(0);
        ASSERT_NE(channel.m_pAnimation, nullptr);
        EXPECT_STREQ(channel.m_pAnimation->GetName(), "Attack");
        const float length = channel.m_pAnimation->GetDuration();
        // Speed is clip length over target time: a clip of 3 seconds that must fit into 1.5 runs
        // at 2. The length is read from the model, so another clip would not upset the check.
        EXPECT_FLOAT_EQ(channel.m_fSpeed, c.divisor > 0.0f ? length / c.divisor : 1.0f);
        EXPECT_FALSE(character.UseSkill(2, nullptr));  // already casting
        EXPECT_FALSE(character.UseSkill(3, nullptr));  // empty slot
        EXPECT_FALSE(character.UseSkill(-1, nullptr));
        body->SetActiveSkill(nullptr);
    }
}

// From ENTITY_STATE_RESET the velocity decides the next state. Stunned and dead bodies keep their
// old velocity and leave the caller's vector alone.
TEST_F(ClientCharacter, VelocityFromResetChoosesIdleOrWalkAndTurnsTheBody)
{
    CCharacterClient character;
    InitCharacter(character);
    IBaseEntity* body = character.GetEntity();
    body->SetState(ENTITY_STATE_RESET);
    tVector3 still{0.0f, 0.0f, 0.0f};
    character.SetVelocity(still);
    EXPECT_EQ(body->GetState(), ENTITY_STATE_IDLE);
    body->SetState(ENTITY_STATE_RESET);
    tVector3 east{3.0f, 0.0f, 4.0f};
    character.SetVelocity(east);
    EXPECT_EQ(body->GetState(), ENTITY_STATE_WALKING);
    // SetVelocity normalises the vector it is handed: (3, 0, 4) has length 5 and comes back as
    // (0.6, 0, 0.8).
    EXPECT_FLOAT_EQ(east.x, 0.6f);
    EXPECT_FLOAT_EQ(east.z, 0.8f);
    EXPECT_FLOAT_EQ(body->GetVelocity().z, 0.8f);
    // Elements 8 and 10 are the x and z of the body's own z axis. They are the negated direction,
    // -0.6 and -0.8, so the body looks along its -z; elements 0 and 2 belong to the axis at a
    // right angle to it.
    const tMatrix4x4& local = body->GetSpatialNode()->GetLocal();
    EXPECT_FLOAT_EQ(local[0], -0.8f);
    EXPECT_FLOAT_EQ(local[2], 0.6f);
    EXPECT_FLOAT_EQ(local[8], -0.6f);
    EXPECT_FLOAT_EQ(local[10], -0.8f);
    // Dead comes last because SetState could not take the body from there to another state. The -2
    // that stays -2 shows the vector was not normalised, and 0.8 is still the velocity from the
    // walk above.
    for (uint8_t state : {ENTITY_STATE_STUNNED, ENTITY_STATE_DEAD}) {
        body->SetState(state);
        tVector3 north{0.0f, 0.0f, -2.0f};
        character.SetVelocity(north);
        EXPECT_FLOAT_EQ(north.z, -2.0f);
        EXPECT_EQ(body->GetState(), state);
        EXPECT_FLOAT_EQ(body->GetVelocity().z, 0.8f);
    }
}

TEST_F(ClientCharacter, ColoursZeroToThreeGetARingUnderTheBodyOthersNone)
{
    for (char colour : {0, 1, 2, 3, 7, -1}) {
        SCOPED_TRACE(int(colour));
        CCharacterClient character;
        InitCharacter(character, "Warrior.cfg", colour);
        CModelInstance* ring = character.GetRing();
        if (colour < 0 || colour > 3) {
            EXPECT_EQ(ring, nullptr);
            continue;
        }
        ASSERT_NE(ring, nullptr);
        // Hanging the ring under the body's node makes it follow the body without an update of its
        // own.
        EXPECT_EQ(ring->GetModelRoot()->GetParent(), character.GetEntity()->GetSpatialNode());
        ISceneNode* shape = ring->FindNode("PlayerRingShape");
        ASSERT_NE(shape, nullptr);
        CSceneRenderNode* node = static_cast<CSceneRenderNode*>(shape);
        // The small lift keeps the ring from sharing a plane with a floor at the height of the
        // feet, where the two would flicker.
        EXPECT_FLOAT_EQ(node->GetLocalPosition().y, 0.01f);
        EXPECT_EQ(node->GetRenderFunc(), &RenderMeshNoLightingNoDepthWrite);
        EXPECT_EQ(node->GetDrawSet(), 6);
        EXPECT_EQ(character.GetEntity()->GetSpatialNode()->GetPriority(), 25u);
        EXPECT_EQ(character.GetSkill(0), static_cast<CEntityCharacterClient*>(character.GetEntity())->GetStarterSkills()[0]);
    }
}

// Swaps weapons in slot 0, the selected one, on two bodies whose hand joints have different names.
// The new weapon goes under that joint, the Warrior's 0.05 lower, and the replaced one is returned
// and lands at the end of the inventory.
TEST_F(ClientCharacter, TheWarriorHoldsTheWeaponLowerOnRTHoldTheWizardAsItIs)
{
    const struct {
        const char* file;
        const char* hand;
        float drop;
    } cases[] = {{"Warrior.cfg", "RTHold", 0.05f}, {"Wizard.cfg", "RTHold_Wizard", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CCharacterClient character;
        InitCharacter(character, c.file);
        CWeapon* first = MakeWeapon("Sword1.mdl.bin", 0, 1.5f);
        EXPECT_EQ(character.SetWeapon(first, 0), nullptr);
        ISceneNode* hand = character.GetEntity()->GetModelInstance()->FindNode(c.hand);
        EXPECT_EQ(first->GetSceneFrame()->GetParent(), hand);
        EXPECT_FLOAT_EQ(Height(*first), -c.drop);
        CWeapon* second = MakeWeapon("Mace1.mdl.bin", 0, 2.0f);
        EXPECT_EQ(character.SetWeapon(second, 0), first);
        EXPECT_EQ(second->GetSceneFrame()->GetParent(), hand);
        EXPECT_EQ(first->GetSceneFrame()->GetParent(), nullptr);
        // The drop is taken back on release; otherwise a weapon equipped twice would hang at -0.10
        // the second time.
        EXPECT_FLOAT_EQ(Height(*first), 0.0f);
        EXPECT_EQ(character.GetItems().back(), first);
        // Null, the weapon in hand and a slot outside 0 and 1 change nothing.
        EXPECT_EQ(character.SetWeapon(nullptr, 0), nullptr);
        EXPECT_EQ(character.SetWeapon(second, 1), nullptr);
        EXPECT_EQ(character.SetWeapon(first, 2), nullptr);
        EXPECT_EQ(character.GetWeapon(0), second);
        EXPECT_EQ(character.GetWeapon(1), nullptr);
        EXPECT_FLOAT_EQ(Height(*second), -c.drop);
    }
}

TEST_F(ClientCharacter, ALightWeaponGetsOneEffectUnderWeaponLoSizedByTheBlade)
{
    CCharacterClient character;
    InitCharacter(character);
    CWeapon* weapon = MakeWeapon("Sword2.mdl.bin", 47);
    ISceneNode* lo = weapon->GetSceneFrame()->FindNode("weaponLo");
    CSceneFrame* hi = static_cast<CSceneFrame*>(weapon->GetSceneFrame()->FindNode("weaponHi"));
    ASSERT_NE(lo, nullptr);
    ASSERT_NE(hi, nullptr);
    // Slot 1 is not selected yet, so the weapon waits out of the hand until the switch below
    // brings it there. Placing another weapon in slot 0 afterwards must not add a second effect to
    // it.
    character.SetWeapon(weapon, 1);
    character.SetWeapon(MakeWeapon("Sword1.mdl.bin"), 0);
    character.SwitchSelectedWeapon();
    character.SetWeapon(MakeWeapon("Sword3.mdl.bin"), 0);  // the light weapon goes back and forth
    EXPECT_EQ(Effects(*lo), 1);
    EXPECT_EQ(Effects(*hi), 0);
    CSceneEmitter* effect = nullptr;
    for (ISceneNode* child : lo->GetChildren())
        effect = static_cast<CSceneEmitter*>(child);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDrawSet(), 7);
    EXPECT_GT(effect->GetEmitter()->GetLifeScale(), 0.5f);  // grip to tip of the blade
    // Ice rides on the tip; a weapon without a prefix carries nothing.
    CWeapon* ice = MakeWeapon("Mace2.mdl.bin", 46);
    // Slot 1 is the selected one since the switch, so the ice weapon takes the light weapon's
    // place in the hand. Its effect hangs under weaponHi, where prefix 47 uses weaponLo.
    character.SetWeapon(ice, 1);
    EXPECT_EQ(Effects(*ice->GetSceneFrame()->FindNode("weaponHi")), 1);
    EXPECT_EQ(Effects(*ice->GetSceneFrame()->FindNode("weaponLo")), 0);
}

// Puts a helmet on two bodies: the Warrior's head joint takes it unchanged, the Wizard's needs it
// at 0.9 and turned. The turn leaves x alone, so element 0 shows the bare scale.
TEST_F(ClientCharacter, TheWizardsHelmetSitsScaledAndTurnedOnWHead)
{
    const struct {
        const char* file;
        const char* head;
        float scale;
    } cases[] = {{"Warrior.cfg", "Upperback|Neck|Head", 1.0f}, {"Wizard.cfg", "W_head", 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CCharacterClient character;
        InitCharacter(character, c.file);
        CHelmet* helmet = Make<CHelmet>();
        helmet->SetProperties(ITEM_HELMET, "Helm");
        EXPECT_EQ(character.SetHelmet(helmet), nullptr);
        EXPECT_EQ(helmet->GetSceneFrame()->GetParent(), character.GetEntity()->GetModelInstance()->FindNode(c.head));
        const tMatrix4x4& local = helmet->GetSceneFrame()->GetLocal();
        EXPECT_NEAR(local[0], c.scale, 1e-5f);
        // Turned a quarter about x: y goes to z.
        EXPECT_NEAR(local[5], c.scale == 1.0f ? 1.0f : 0.0f, 1e-5f);
        // A quarter turn moves the whole 0.9 from element 5 to element 6. The absolute value
        // leaves open which way it turns, and the tolerance takes up the cosine of 90 degrees not
        // being exactly 0 in floating point.
        EXPECT_NEAR(std::fabs(local[6]), c.scale == 1.0f ? 0.0f : 0.9f, 1e-5f);
        CHelmet* next = Make<CHelmet>();
        next->SetProperties(ITEM_HELMET, "Crown");
        EXPECT_EQ(character.SetHelmet(nullptr), nullptr);
        EXPECT_EQ(character.SetHelmet(helmet), nullptr);
        EXPECT_EQ(character.SetHelmet(next), helmet);
        EXPECT_EQ(helmet->GetSceneFrame()->GetParent(), nullptr);
        EXPECT_EQ(character.GetItems().back(), helmet);
        EXPECT_EQ(character.GetHelmet(), next);
    }
}

TEST_F(ClientCharacter, TheSwitchMovesTheWeaponsOnJointTwentyOne)
{
    CCharacterClient character;
    InitCharacter(character);
    CWeapon* first = MakeWeapon("Sword1.mdl.bin", 0, 1.0f);
    CWeapon* second = MakeWeapon("Staff1.mdl.bin", 0, 2.0f);
    character.SetWeapon(first, 0);
    character.SetWeapon(second, 1);
    EXPECT_EQ(second->GetSceneFrame()->GetParent(), nullptr);
    IBaseEntity* body = character.GetEntity();
    // Read after both calls to SetWeapon, so it carries the 2.0 of the second weapon although the
    // first is in the hand. Switching to the second changes nothing; switching back to 1.0 takes
    // off 0.4 times the difference of 1.0, hence 0.4.
    const float speed = body->GetAttackSpeed();
    character.SwitchSelectedWeapon();
    ISceneNode* hand = body->GetModelInstance()->GetJoints()[21];
    EXPECT_EQ(character.GetSelectedWeapon(), 1u);
    EXPECT_EQ(second->GetSceneFrame()->GetParent(), hand);
    EXPECT_EQ(first->GetSceneFrame()->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(body->GetAttackSpeed(), speed);  // each SetWeapon already gave its speed
    character.SwitchSelectedWeapon();
    EXPECT_EQ(first->GetSceneFrame()->GetParent(), hand);
    EXPECT_EQ(second->GetSceneFrame()->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(body->GetAttackSpeed(), speed - 0.4f);
}

TEST_F(ClientCharacter, ABodyWithFewerThanTwentyTwoJointsMovesNoFrameOnTheSwitch)
{
    const CEntitySettings* ooze = Enemy("Ooze.cfg");
    // With at most 21 frames the last index is 20, so joint 21 does not exist. The switch must
    // then still change the selected slot but hang no weapon; a larger model would miss this case.
    ASSERT_LE(ooze->GetModel()->GetNumFrames(), 21u);
    CCharacterClient character;
    ASSERT_TRUE(character.Init(MakeBody(ooze, 1), 3, 1, 0, 0, nullptr, nullptr, nullptr, nullptr));
    CWeapon* first = MakeWeapon("Sword1.mdl.bin");
    CWeapon* second = MakeWeapon("Sword2.mdl.bin");
    character.SetWeapon(first, 0);
    character.SetWeapon(second, 1);
    character.SwitchSelectedWeapon();
    EXPECT_EQ(character.GetSelectedWeapon(), 1u);
    EXPECT_EQ(second->GetSceneFrame()->GetParent(), nullptr);
}

TEST_F(ClientCharacter, ArmourAndAccessoryRefuseNullAndTheItemWornAndReturnTheOldOne)
{
    CCharacterClient character;
    InitCharacter(character);
    CArmor* plate = Make<CArmor>();
    plate->SetProperties(ITEM_ARMOR, "Plate", 10);
    CArmor* mail = Make<CArmor>();
    mail->SetProperties(ITEM_ARMOR, "Mail", 5);
    CAccessory* ring = Make<CAccessory>();
    ring->SetProperties(ITEM_ACCESSORY, "Ring");
    character.AddItem(mail);
    EXPECT_EQ(character.SetArmor(nullptr), nullptr);
    EXPECT_EQ(character.SetArmor(plate), nullptr);
    EXPECT_EQ(character.SetArmor(plate), nullptr);
    EXPECT_EQ(character.SetArmor(mail), plate);
    EXPECT_EQ(character.GetArmor(), mail);
    // Stops on a wrong size, because front() on an empty container is undefined.
    ASSERT_EQ(character.GetItems().size(), 1u);  // the mail left the inventory, the plate went in
    EXPECT_EQ(character.GetItems().front(), plate);
    EXPECT_EQ(character.SetAccessory(nullptr), nullptr);
    EXPECT_EQ(character.SetAccessory(ring), nullptr);
    EXPECT_EQ(character.SetAccessory(ring), nullptr);
    EXPECT_EQ(character.GetAccessory(), ring);
    EXPECT_EQ(character.GetItems().size(), 1u);
}

TEST_F(ClientCharacter, PotionsAndDeathsOnlyCount)
{
    CCharacterClient character;
    InitCharacter(character);
    EXPECT_TRUE(character.UseHealthPotion());
    EXPECT_TRUE(character.UseHealthPotion());
    EXPECT_FALSE(character.UseHealthPotion());
    EXPECT_TRUE(character.UseMomentumPotion());
    EXPECT_EQ(character.GetMomentumPotions(), 1);
    for (int i = 0; i < 4; ++i)
        character.OnDeath();
    EXPECT_EQ(character.GetLives(), 0);
    // Experience alone does not raise the level here; it stays at 1 after 5000 points.
    character.ApplyExperience(5000);
    EXPECT_EQ(character.GetLevel(), 1);
}

}  // namespace
