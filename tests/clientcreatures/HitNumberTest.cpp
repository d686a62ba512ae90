// The floating hit numbers: colour, scale, text and sound by source and kind bits, the
// rise and fade over their second, records cycling between the live and the spare
// list, and drawing only what the last render pass found.

#include "ClientCreatureSupport.h"

#include "CSceneNodeText.h"
#include "CSound.h"
#include "CSoundAttributes.h"
#include "Matrix.h"

#include <set>
#include <string>

namespace {

// Spawns floating numbers with SpawnHit and reads back the tHitText records that the level holds
// in its Live and Spare lists. UpdateHits, called directly or through the level's Update, ages the
// live records and moves expired ones to Spare, from where the next SpawnHit takes them again.
// Drawing needs two calls in order: Render collects the visible nodes in draw list 8, then
// RenderHits draws and empties that list. g_nDrawn counts those draws and is set to 0 just before
// the first count.
int g_nDrawn = 0;

// Stands in for the node's own drawing; a plain function keeps no state, so the count lives in
// g_nDrawn.
void CountDraw(CSceneRenderNode*)
{
    ++g_nDrawn;
}

class HitNumbers : public CClientCreatureTest {
protected:
    // Relies on SpawnHit appending at the back, and on at least one live number, since back() of
    // an empty list is undefined.
    const tHitText& Last() const { return *m_pLevel->GetHitTexts().Live.back(); }
    // Compares records by address and ignores list order, so equal sets mean the very same objects
    // were kept.
    std::set<const tHitText*> Records(const std::list<tHitText*>& list) const { return {list.begin(), list.end()}; }
};

TEST_F(HitNumbers, ColourScaleTextAndSoundFollowSourceAndKindBitsLaterRowsWinning)
{
    // The source picks the base colour, then the flag bits override it in rising order: 2 orange,
    // 4 magenta, 8 cyan with a plus sign. Bit 1 changes only the scale. Flags 14 are 2 + 4 + 8, so
    // cyan wins; flags 9 are 1 + 8, so the text is cyan at scale 1.5.
    const struct {
        uint16_t source;
        uint8_t flags;
        float r, g, b;
        float scale;
        const char* text;
        bool sound;
    } cases[] = {
        {0, 0, 1, 0, 0, 1.0f, "25", false},
        {1, 0, 0, 0, 1, 1.0f, "25", false},
        {2, 0, 0, 1, 0, 1.0f, "25", false},
        {3, 0, 1, 1, 0, 1.0f, "25", false},
        {4, 0, 1, 1, 1, 1.0f, "25", true},
        {0, 2, 1, 0.6f, 0, 1.0f, "25", false},
        {1, 1, 0, 0, 1, 1.5f, "25", false},
        {3, 4, 1, 0, 1, 1.0f, "25", false},
        {2, 8, 0, 1, 1, 1.0f, "+25", false},
        {0, 6, 1, 0, 1, 1.0f, "25", false},
        {1, 14, 0, 1, 1, 1.0f, "+25", false},
        {7, 9, 0, 1, 1, 1.5f, "+25", true},
    };
    CSoundManager* sounds = CSoundManager::GetInstance();
    ASSERT_NE(sounds->GetSystem(), nullptr) << "no sound device on the wave back end";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " flags " << int(c.flags));
        // Sounds of earlier rows may still be in the list, so each row is judged by the growth
        // from this count.
        const size_t playing = sounds->GetPlaying().size();
        m_pLevel->SpawnHit(5.0f, -7.0f, 25, c.source, c.flags);
        const CSceneNodeText& node = Last().Node;
        EXPECT_EQ(node.GetRed(), c.r);
        EXPECT_EQ(node.GetGreen(), c.g);
        EXPECT_EQ(node.GetBlue(), c.b);
        EXPECT_EQ(node.GetAlpha(), 1.0f);
        EXPECT_EQ(node.GetScale(), c.scale);
        EXPECT_STREQ(node.GetText(), c.text);
        // Fatal on a mismatch, because the lines below take back() of this list.
        ASSERT_EQ(sounds->GetPlaying().size(), playing + (c.sound ? 1 : 0));
        if (c.sound) {
            const CSoundAttributes* hurt = sounds->GetPlaying().back();
            EXPECT_EQ(hurt->GetPosition().x, 5.0f);
            // The sound plays at ground height, while the number itself hangs at height 2.
            EXPECT_EQ(hurt->GetPosition().y, 0.0f);
            EXPECT_EQ(hurt->GetPosition().z, -7.0f);
            EXPECT_NE(std::string(hurt->GetSound()->GetFileName()).find("playerHurt.wav"), std::string::npos);
        }
    }
    // Every number hangs at (x, 2, z) in draw set 8 with an empty box and the font.
    const CSceneNodeText& node = Last().Node;
    EXPECT_EQ(node.GetLocalPosition().x, 5.0f);
    EXPECT_EQ(node.GetLocalPosition().y, 2.0f);
    EXPECT_EQ(node.GetLocalPosition().z, -7.0f);
    EXPECT_EQ(node.GetDrawSet(), 8);
    EXPECT_EQ(node.GetParent(), m_pLevel->GetSceneManager().GetSceneRoot());
    EXPECT_EQ(node.GetLocalMin().y, 0.0f);
    EXPECT_EQ(node.GetLocalMax().y, 0.0f);
    EXPECT_NE(node.GetFont(), nullptr);
}

TEST_F(HitNumbers, ANumberRisesAndFadesForItsLifetimeAndIsRetiredJustAfter)
{
    m_pLevel->SpawnHit(1.0f, 1.0f, 3, 0, 0);
    const tHitText* hit = m_pLevel->GetHitTexts().Live.front();
    // The level's frame ages the numbers by the timer's frame time.
    Step(0.25f);
    m_pLevel->Update();
    EXPECT_FLOAT_EQ(hit->fAge, 0.25f);
    EXPECT_FLOAT_EQ(hit->Node.GetLocalPosition().y, 2.25f);
    // The alpha falls by 0.8333333 per second: at age 0.25 it is 1 - 0.2083 = 0.7917.
    EXPECT_FLOAT_EQ(hit->Node.GetAlpha(), 1.0f - 0.25f * 0.8333333f);
    // Exactly the lifetime: still shown.
    m_pLevel->UpdateHits(0.75f);
    // 0.25 and 0.75 are exact in binary, so their sum is exactly 1 and shows that a number is
    // retired only when its age exceeds the lifetime.
    EXPECT_EQ(hit->fAge, 1.0f);
    ASSERT_EQ(m_pLevel->GetHitTexts().Live.size(), 1u);
    EXPECT_FLOAT_EQ(hit->Node.GetLocalPosition().y, 3.0f);
    EXPECT_NEAR(hit->Node.GetAlpha(), 1.0f / 6.0f, 1e-5f);
    // Past it: out of the scene, into the spare list, age back to 0.
    m_pLevel->UpdateHits(0.01f);
    EXPECT_TRUE(m_pLevel->GetHitTexts().Live.empty());
    ASSERT_EQ(m_pLevel->GetHitTexts().Spare.size(), 1u);
    // The pointer is still good here because retiring moves the record to the spare list and does
    // not delete it.
    EXPECT_EQ(hit->fAge, 0.0f);
    EXPECT_EQ(hit->Node.GetParent(), nullptr);
    EXPECT_EQ(hit->Node.GetManager(), nullptr);
    EXPECT_TRUE(m_pLevel->GetSceneManager().GetSceneRoot()->GetChildren().empty());
}

TEST_F(HitNumbers, SpareRecordsAreReusedAndOnlyClearHitsDeletesThem)
{
    for (int i = 0; i < 10; ++i)
        m_pLevel->SpawnHit(0.0f, static_cast<float>(i), 10, 1, 0);
    const std::set<const tHitText*> burst = Records(m_pLevel->GetHitTexts().Live);
    // Twenty steps of 0.1 make two seconds, twice the lifetime, so rounding cannot leave a number
    // alive.
    for (int frame = 0; frame < 20; ++frame)
        m_pLevel->UpdateHits(0.1f);
    EXPECT_TRUE(m_pLevel->GetHitTexts().Live.empty());
    EXPECT_EQ(Records(m_pLevel->GetHitTexts().Spare), burst);

    // Taken while all ten records are spare, so a second burst of ten has to leave the total
    // unchanged.
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    for (int i = 0; i < 10; ++i)
        m_pLevel->SpawnHit(0.0f, static_cast<float>(i), 20, 1, 0);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes) << "the second burst allocated";
    EXPECT_EQ(Records(m_pLevel->GetHitTexts().Live), burst);
    EXPECT_TRUE(m_pLevel->GetHitTexts().Spare.empty());
    // A reused record must show nothing of its first life: age, alpha and text start afresh and
    // the node is back in the scene.
    for (const tHitText* hit : m_pLevel->GetHitTexts().Live) {
        EXPECT_EQ(hit->fAge, 0.0f);
        EXPECT_EQ(hit->Node.GetAlpha(), 1.0f);
        EXPECT_STREQ(hit->Node.GetText(), "20");
        EXPECT_EQ(hit->Node.GetParent(), m_pLevel->GetSceneManager().GetSceneRoot());
        EXPECT_EQ(hit->Node.GetManager(), &m_pLevel->GetSceneManager());
    }

    // One frame longer than the lifetime retires every number at once.
    m_pLevel->SpawnHit(0.0f, 0.0f, 1, 0, 0);
    m_pLevel->UpdateHits(1.5f);
    EXPECT_TRUE(m_pLevel->GetHitTexts().Live.empty());
    // Ten records were already live when the extra number was spawned and the spare list was
    // empty, so an eleventh had to be made.
    EXPECT_EQ(m_pLevel->GetHitTexts().Spare.size(), 11u);

    // Destroy deletes the records (the fixture checks the memory table afterwards).
    m_pLevel->Destroy();
    EXPECT_TRUE(m_pLevel->GetHitTexts().Spare.empty());
}

TEST_F(HitNumbers, RenderHitsDrawsWhatRenderFoundOnceOnly)
{
    m_pLevel->SpawnHit(0.0f, 0.0f, 12, 0, 0);
    m_pLevel->SpawnHit(500.0f, 500.0f, 13, 0, 0);
    for (tHitText* hit : m_pLevel->GetHitTexts().Live)
        hit->Node.SetRenderFunc(&CountDraw);
    tMatrix4x4 view, projection;
    MatrixIdentity(view);
    MatrixIdentity(projection);
    // Looking down at the origin from 10 units with a 90-degree view.
    view[5] = 0.0f, view[9] = -1.0f, view[6] = 1.0f, view[10] = 0.0f, view[14] = -10.0f;
    // With this view a point's depth is its height minus 10, so a number at height 2 has depth -8
    // and w = 8. At x = 0 it lies inside -8 to 8; at x = 500 it falls far outside.
    projection[10] = -1.0f, projection[11] = -1.0f, projection[14] = -0.2f, projection[15] = 0.0f;
    GetRenderer()->SetMatrix(MATRIX_VIEW, view);
    GetRenderer()->SetMatrix(MATRIX_PROJECTION, projection);
    m_pLevel->Update();
    m_pLevel->Render();
    ASSERT_EQ(m_pLevel->GetDrawList(8).size(), 1u) << "only the number in view";
    g_nDrawn = 0;
    m_pLevel->RenderHits(view, projection);
    EXPECT_EQ(g_nDrawn, 1);
    EXPECT_TRUE(m_pLevel->GetDrawList(8).empty());
    // The list was emptied by the first call, so this one draws nothing and the count stays at 1
    // until Render fills the list again.
    m_pLevel->RenderHits(view, projection);
    EXPECT_EQ(g_nDrawn, 1);
    m_pLevel->Render();
    m_pLevel->RenderHits(view, projection);
    EXPECT_EQ(g_nDrawn, 2);
}

}  // namespace
