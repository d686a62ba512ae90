// The level screen of a client on its own: the messages of the server applied to its
// world (out-of-order, unknown and lying records), the player's input turned into
// velocity and actions, the camera's zoom, the banner and the game-over stages.

#include "LevelSubTestSupport.h"
#include "../input/InputTestSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

using namespace levelsubtest;

// Drives one level screen through the LevelSub fixture and checks how it answers server messages,
// input and elapsed time. Messages go in through Feed, input flags through HandleInputWith and
// time through Step. Results are read back from the screen, from the owner's characters or from
// the velocity messages the recording server received. Each test calls StartLevel before it uses
// the screen, and extra characters are created ahead of that call.
TEST_F(LevelSub, NoBannerOnTheFirstLevelAndOneOnTheSecond)
{
    StartLevel(1);
    EXPECT_FALSE(Level()->IsBannerShown());
    // The second StartLevel needs a fresh screen. The owner still holds the old pointer until
    // StartLevel sets the new one, so no message may be fed in between.
    CLevelSubState::DeleteInstance();
    StartLevel(2);
    EXPECT_TRUE(Level()->IsBannerShown());
}

TEST_F(LevelSub, NothingRunsAndNoSnapshotAppliesBeforeEveryoneLoaded)
{
    StartLevel(1, false);
    IBaseEntity* body = m_Owner.GetCharacter(0)->GetEntity();
    const float health = body->GetCurHealth();
    // The health differs from the current one by 7, so an early snapshot that got through would
    // show in the next check.
    Feed(PlayerSnapshot(5, {{health - 7.0f, 3, 0, 0, 1, 2}}));
    EXPECT_FLOAT_EQ(body->GetCurHealth(), health);
    EXPECT_EQ(Level()->GetLastSequence(CLevelSubState::SEQ_PLAYER), 0u);
    Level()->HandleInputWith(m_Client.get(), CLevelSubState::kFlagRight, {});
    EXPECT_EQ(Level()->GetVelocityBits(), 0);
    Feed(Header(MSG_ALL_LEVEL_LOADED));
    EXPECT_TRUE(Level()->IsPlaying());
    // The same sequence number 5 is sent again on purpose: it applies only if the snapshot dropped
    // during loading left the last sequence at 0.
    Feed(PlayerSnapshot(5, {{health - 7.0f, 3, 0, 0, 1, 2}}));
    EXPECT_FLOAT_EQ(body->GetCurHealth(), health - 7.0f);
}

// The level is built in one long frame, so keys typed meanwhile are first read when
// everyone has loaded: the help shown over the build still takes its Escape.
TEST_F(LevelSub, EscapeTypedWhileTheLevelLoadsClosesTheGameHelp)
{
    StartLevel(1, false);
    m_Owner.ShowGameHelp(0);
    FeedKey(SDL_SCANCODE_ESCAPE, true, 1);
    FeedKey(SDL_SCANCODE_ESCAPE, false, 2);
    Feed(Header(MSG_ALL_LEVEL_LOADED));
    EXPECT_TRUE(Level()->IsPlaying());
    EXPECT_FALSE(m_Owner.IsGameHelpShown());
}

TEST_F(LevelSub, PlayerSnapshotOfTheWrongLengthChangesNothing)
{
    // Slot 1 stays empty, so records have to be matched to the characters present and not to slot
    // numbers.
    m_Owner.CreateCharacter("Warrior.cfg", 2);
    StartLevel(1);
    IBaseEntity* first = m_Owner.GetCharacter(0)->GetEntity();
    IBaseEntity* second = m_Owner.GetCharacter(2)->GetEntity();
    // One record for two present characters (a player left in between), then three.
    Feed(PlayerSnapshot(3, {{11.0f, 1, 0, 0, 4, 4}}));
    // Sequences 3 and 4 are both refused for their length, and the last sequence must stay 0 so
    // that a refused snapshot cannot block a later good one.
    Feed(PlayerSnapshot(4, {{11.0f, 1, 0, 0, 4, 4}, {12.0f, 2, 0, 0, 5, 5}, {13.0f, 3, 0, 0, 6, 6}}));
    EXPECT_NE(first->GetCurHealth(), 11.0f);
    EXPECT_NE(second->GetCurHealth(), 12.0f);
    EXPECT_EQ(Level()->GetLastSequence(CLevelSubState::SEQ_PLAYER), 0u);
    // Two records for slots 0 and 2, back to back; an older snapshot is then dropped.
    Feed(PlayerSnapshot(6, {{11.0f, 1, 0, 0, 4, 4}, {12.0f, 2, 0, 0, 5, 5}}));
    Feed(PlayerSnapshot(5, {{1.0f, 1, 0, 0, 0, 0}, {2.0f, 2, 0, 0, 0, 0}}));
    EXPECT_FLOAT_EQ(first->GetCurHealth(), 11.0f);
    EXPECT_FLOAT_EQ(second->GetCurHealth(), 12.0f);
    EXPECT_EQ(second->GetCurMomentum(), 2);
    // The second record belongs to slot 2 although it is at index 1; its x of 5 shows that the
    // empty slot took no record.
    EXPECT_FLOAT_EQ(second->GetSpatialNode()->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(Level()->GetLastSequence(CLevelSubState::SEQ_PLAYER), 6u);
}

TEST_F(LevelSub, VelocityIsSentWhileAKeyIsHeldAndOnceAsZeroOnRelease)
{
    StartLevel(1);
    // Taken before the camera turns, because the messages sent after the turn are compared with
    // this earlier axis.
    const tVector3 right = Level()->GetRightAxis();
    for (int pass = 0; pass < 3; ++pass) {
        Level()->HandleInputWith(m_Client.get(), CLevelSubState::kFlagRight, {});
        Level()->Step(0.02f);
    }
    // Turning the camera does not change the direction while the keys stay the same.
    CLevelSubState::tCameraKeys turn;
    turn.rotateLeft = true;
    Level()->HandleInputWith(m_Client.get(), CLevelSubState::kFlagRight, turn);
    Level()->Step(0.02f);
    for (int pass = 0; pass < 3; ++pass) {
        Level()->HandleInputWith(m_Client.get(), 0, {});
        Level()->Step(0.02f);
    }
    // Three passes with the key held and one with the camera turning give four messages, and the
    // three passes without a key give a single zero one: 4 + 1 = 5.
    const std::vector<std::vector<tVelocityRecord>> sent = SentVelocities(5);
    ASSERT_EQ(sent.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(sent[i].size(), 1u);
        EXPECT_EQ(sent[i][0].m_nSlot, 0u);
        EXPECT_FLOAT_EQ(sent[i][0].m_fX, right.x) << i;
        EXPECT_FLOAT_EQ(sent[i][0].m_fZ, right.z) << i;
        EXPECT_FLOAT_EQ(sent[i][0].m_fY, 0.0f);
    }
    EXPECT_FLOAT_EQ(sent[4][0].m_fX, 0.0f);
    EXPECT_FLOAT_EQ(sent[4][0].m_fZ, 0.0f);
    EXPECT_EQ(Level()->GetVelocityBits(), 0);
}

TEST_F(LevelSub, ZoomStaysWithinItsBounds)
{
    StartLevel(1);
    EXPECT_FLOAT_EQ(Level()->GetZoom(), CLevelSubState::kStartZoom);
    CLevelSubState::tCameraKeys out;
    out.zoomOut = true;
    // Far more calls than the range needs, so the value checked is the bound itself and not a step
    // on the way to it.
    for (int i = 0; i < 100; ++i)
        Level()->HandleInputWith(m_Client.get(), 0, out);
    EXPECT_FLOAT_EQ(Level()->GetZoom(), CLevelSubState::kMaxZoom);
    CLevelSubState::tCameraKeys in;
    in.zoomIn = true;
    in.rotateRight = true;
    for (int i = 0; i < 200; ++i)
        Level()->HandleInputWith(m_Client.get(), 0, in);
    EXPECT_FLOAT_EQ(Level()->GetZoom(), CLevelSubState::kMinZoom);
    // The yaw has no bound to stop at here: 200 calls add up to -10 degrees, and the tolerance
    // covers the rounding of that many additions.
    EXPECT_NEAR(Level()->GetYaw(), -10.0f, 1e-3f);
}

TEST_F(LevelSub, GameOverStagesFollowTheClock)
{
    StartLevel(1);
    Feed(Header(MSG_GAME_OVER));
    EXPECT_EQ(Level()->GetGameOverStage(), 1);
    struct tStep {
        float dt;
        int stage;
        int alpha;  // -1: not checked
    };
    // Added up, the steps reach 0.5, 4.9, 5.1, 6.0, 7.0, 7.1, 10.1, 19.1 and 20.6 seconds. Stage 3
    // therefore begins between 4.9 and 5.1, and its fade is half done (127) at 6.0 and complete
    // (255) at 7.0.
    const tStep steps[] = {{0.5f, 2, -1}, {4.4f, 2, -1}, {0.2f, 3, -1}, {0.9f, 3, 127},
                           {1.0f, 3, 255}, {0.1f, 4, -1}, {3.0f, 5, -1}, {9.0f, 5, -1}, {1.5f, 6, -1}};
    for (const tStep& step : steps) {
        Level()->Step(step.dt);
        EXPECT_EQ(Level()->GetGameOverStage(), step.stage) << Level()->GetGameOverClock();
        if (step.alpha >= 0) {
            // One unit of slack, since the summed float steps may land just beside the exact half.
            EXPECT_NEAR(Level()->GetFadeAlpha(), step.alpha, 1) << Level()->GetGameOverClock();
        }
    }
    // Stage 6 leaves for the menu at the next input.
    Level()->HandleInputWith(m_Client.get(), 0, {});
    EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
}

TEST_F(LevelSub, AcceptJumpsToTheScoresAndThenToTheMenu)
{
    StartLevel(1);
    Feed(Header(MSG_GAME_OVER));
    // Stage 1 lasts only until the first update, so a short step brings the screen to stage 2
    // before the key is tried.
    Level()->Step(0.1f);
    ASSERT_EQ(Level()->GetGameOverStage(), 2);
    Level()->HandleInputWith(m_Client.get(), CLevelSubState::kFlagAccept, {});
    EXPECT_EQ(Level()->GetGameOverStage(), 5);
    EXPECT_NE(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
    // A second accept is needed: the first one only skips ahead to stage 5 and must not leave the
    // level yet.
    Level()->HandleInputWith(m_Client.get(), CLevelSubState::kFlagAccept, {});
    EXPECT_EQ(CApplication::GetInstance()->GetGameState(), CMainMenuState::GetInstance());
}

TEST_F(LevelSub, ScoresOfAPartyWithoutLivesAreSavedOnce)
{
    StartLevel(1);
    CCharacterClient* character = m_Owner.GetCharacter(0);
    character->SetLives(0);
    character->GetEntity()->SetHealth(0.0f);
    character->SetTotalExperience(321);
    // A file left by an earlier run would satisfy the check below without any save; it is no
    // matter if there is none to remove.
    std::remove(CHighScoreTable::kFileName);
    Level()->Step(0.02f);
    struct stat info;
    ASSERT_EQ(stat(CHighScoreTable::kFileName, &info), 0);
    // With the file gone, a second save in the next two updates would create it again and be
    // noticed.
    std::remove(CHighScoreTable::kFileName);
    Level()->Step(0.02f);
    Level()->Step(0.02f);
    EXPECT_NE(stat(CHighScoreTable::kFileName, &info), 0);
    bool listed = false;
    // The score is the character's total experience, 321, and may land at any rank, so the whole
    // table is searched.
    for (int i = 0; i < CHighScoreTable::kNumEntries; ++i)
        listed = listed || CHighScoreTable::GetInstance()->GetEntry(i).score == 321;
    EXPECT_TRUE(listed);
}

TEST_F(LevelSub, DeathAndRespawnOfASlot)
{
    m_Owner.CreateCharacter("Warrior.cfg", 2);
    StartLevel(1);
    CCharacterClient* character = m_Owner.GetCharacter(2);
    Feed(PlayerDeath(2));
    EXPECT_EQ(character->GetEntity()->GetState(), 4);
    EXPECT_FLOAT_EQ(character->GetRespawnTimer(), CLevelSubState::kRespawnTime);
    Level()->Step(1.0f);
    EXPECT_FLOAT_EQ(character->GetRespawnTimer(), CLevelSubState::kRespawnTime - 1.0f);
    // Slots out of range or without a character change nothing.
    Feed(PlayerDeath(3));
    // The empty slot 1 comes first, which shows that it is passed over and does not end the list
    // before slot 2.
    Feed(Respawn({1, 2}));
    EXPECT_NE(character->GetEntity()->GetState(), 4);
    EXPECT_FLOAT_EQ(character->GetRespawnTimer(), 0.0f);
    EXPECT_TRUE(Level()->GetFocusFlag(2));
}

}  // namespace
