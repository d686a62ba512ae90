// The player panel through the recording painter: the draw sequence and its states,
// the gauges' and the clock's vertices, what the lives, timer and potion selection
// show, and the pictures it can or cannot do without.

#include "HudSupport.h"

#include "CHud.h"
#include "CSkillClient.h"
#include "CSkillSetting.h"
#include "IVertexBuffer.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Drives one panel through its public calls and reads the result back from the painter's recorded
// draws and text lines and from the panel's vertex buffers. The fixture binds a character at 100
// of 100 health and 0 of 100 momentum; the tests change the character or its body, call Update so
// that gauges, clock and game over take the new values, and then Draw. The numbers in the text and
// the potion icons are read at Draw itself, so they need no Update. With this scale and aspect the
// panel measures 19.2 by 25.6, the size the expected vertices are worked out from.
const float kScale = 0.075f, kAspect = 1.333333f;
const float kW = 256.0f * kScale, kH = 256.0f * kScale * kAspect;
const float kPi = 3.14159265358979f;

// The panel is held by pointer so that it can be made after the painter is open and released
// before it closes. The settings and skills are plain members and so outlive the character that
// was handed their addresses.
class HudTest : public HudTestBase {
protected:
    // The base part has to run first, as it opens the painter and registers the folders that the
    // character and the panel load from.
    void SetUp() override
    {
        HudTestBase::SetUp();
        m_pHud = std::make_unique<CHud>();  // it takes the renderer when it is made
        m_pCharacter = &MakeCharacter(1);
        m_pBody = m_pCharacter->GetEntity();
        m_pBody->SetMaxHealth(100.0f);
        m_pBody->SetHealth(100.0f);
        m_pBody->SetMaxMomentum(100);
        m_pBody->SetMomentum(0);
        const char* icons[4] = {"FireballIcon.tga", "HealIcon.tga", "", "SlashIcon.tga"};
        for (unsigned slot = 0; slot < 4; ++slot) {
            m_Settings[slot].Set("Test", "", icons[slot], "", 1.0f, 1.0f, 0.5f, 2.0f, 1.0f, 5.0f, 0, 0, 0, 0, 0);
            m_Skills[slot].Init(&m_Settings[slot], m_pBody, false);
            m_pCharacter->SetSkill(&m_Skills[slot], static_cast<int>(slot));
        }
    }
    void TearDown() override
    {
        // The panel goes first, because the base part then kills the resource manager and closes
        // the renderer.
        m_pHud.reset();
        HudTestBase::TearDown();
    }
    // As the level screen makes each of its panels.
    bool MakeHud(const char* colour = "hudcolour.tga", const char* overlay = "Hudoverlay.tga", unsigned short style = 3)
    {
        // Style 3 gives the radial gauges of eight vertices, style 0 the upright bars of four. A
        // failed Create returns before a character is bound.
        if (!m_pHud->Create("hud.tga", colour, "health.tga", "mom.tga", overlay, kScale, style, kAspect))
            return false;
        m_pHud->SetCharacter(m_pCharacter);
        // The character has to be bound by now, since a panel without one refuses to become
        // active.
        m_pHud->SetActive(true);
        m_pHud->SetLocation(27.6f, 5.0f);
        // Writes the gauges from the body's values, so a test can read vertices without a draw.
        m_pHud->Update();
        return true;
    }
    // Forgets earlier draws first, so the list covers this one Draw alone. The painter keeps the
    // record afterwards, and tests go on to read its text lines, views and buffers.
    std::vector<const ITexture*> DrawnTextures()
    {
        m_pPainter->Forget();
        m_pHud->Draw();
        std::vector<const ITexture*> textures;
        for (const tDrawn& d : m_pPainter->m_Drawn)
            textures.push_back(d.texture);
        return textures;
    }
    static tVector3 Position(IVertexBuffer* buffer, unsigned i)
    {
        tVector3 p;
        return buffer->GetPosition(p, i);
    }
    // Expects vertex i on the ellipse that fills the panel, at an angle in radians
    // counter-clockwise from the right: 0 gives (19.2, 12.8) and a quarter turn gives (9.6, 25.6).
    // The texture coordinates have to be the position divided by the panel size, so that a shorter
    // sweep uncovers less of the picture instead of squeezing it.
    static void ExpectRim(IVertexBuffer* buffer, unsigned i, float angle, float z)
    {
        const tVector3 p = Position(buffer, i);
        EXPECT_NEAR(p.x, kW / 2 + kW / 2 * std::cos(angle), 1e-4f) << i;
        EXPECT_NEAR(p.y, kH / 2 + kH / 2 * std::sin(angle), 1e-4f) << i;
        EXPECT_FLOAT_EQ(p.z, z);
        float uv[2];
        buffer->GetTexCoord(uv, 0, i);
        EXPECT_NEAR(uv[0], p.x / kW, 1e-5f);
        EXPECT_NEAR(uv[1], p.y / kH, 1e-5f);
    }

    std::unique_ptr<CHud> m_pHud;
    CCharacterClient* m_pCharacter = nullptr;
    IBaseEntity* m_pBody = nullptr;
    CSkillSetting m_Settings[4];
    CSkillClient m_Skills[4];
};

TEST_F(HudTest, DrawsThePanelInOrderAndRestoresTheStates)
{
    ASSERT_TRUE(MakeHud());
    // X offsets are added as they are and Y offsets are multiplied by the aspect: momentum lands
    // at about (28.6, 7.67) and health at about (30.6, 10.33).
    m_pHud->SetMomentumX(1.0f);
    m_pHud->SetMomentumY(2.0f);
    m_pHud->SetHealthX(3.0f);
    m_pHud->SetHealthY(4.0f);
    // A gauge at zero is not drawn, so without this the momentum picture would be missing from the
    // list.
    m_pBody->SetMomentum(50);
    m_pHud->Update();
    const std::vector<const ITexture*> textures = DrawnTextures();
    // Background, colour, momentum, health, the three skill icons with a picture, overlay.
    const std::vector<const ITexture*> expected = {
        Texture("hud.tga"),          Texture("hudcolour.tga"), Texture("mom.tga"),  Texture("health.tga"),
        Texture("FireballIcon.tga"), Texture("HealIcon.tga"),  Texture("SlashIcon.tga"), Texture("Hudoverlay.tga")};
    EXPECT_EQ(textures, expected);
    const std::vector<tDrawn>& drawn = m_pPainter->m_Drawn;
    // The comparison above does not stop the test, so the size is asserted before the fixed
    // indices are used.
    ASSERT_EQ(drawn.size(), expected.size());
    for (const tDrawn& d : drawn)
        EXPECT_TRUE(d.blending);
    // Elements 12 and 13 of the view hold the x and y shift, here the panel's own location.
    EXPECT_FLOAT_EQ(drawn[0].view[12], 27.6f);
    EXPECT_FLOAT_EQ(drawn[0].view[13], 5.0f);
    EXPECT_EQ(drawn[1].vertices, m_pHud->GetColourQuad());
    EXPECT_EQ(m_pHud->GetColourQuad()->GetColor(0), Rgba(0, 0, 255));  // slot 1 is blue
    // Radial gauges are drawn through indices, which the four-vertex bar is not.
    EXPECT_TRUE(drawn[2].indexed);
    EXPECT_FLOAT_EQ(drawn[2].view[12], 27.6f + 1.0f);
    EXPECT_FLOAT_EQ(drawn[2].view[13], 5.0f + 2.0f * kAspect);
    EXPECT_FLOAT_EQ(drawn[3].view[12], 27.6f + 3.0f);
    EXPECT_FLOAT_EQ(drawn[3].view[13], 5.0f + 4.0f * kAspect);
    // Icons from the health gauge's corner: slot 0 (98, 144), slot 1 (52, 98), slot 3 (147, 98).
    const float offsets[3][2] = {{98, 144}, {52, 98}, {147, 98}};
    // Slot 0, for example, comes to x = 30.6 + 98 * 0.075 = 37.95 and y = 10.33 + 144 * 0.1 =
    // 24.73.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(drawn[4 + i].view[12], 30.6f + offsets[i][0] * kScale, 1e-4f);
        EXPECT_NEAR(drawn[4 + i].view[13], 5.0f + 4.0f * kAspect + offsets[i][1] * kScale * kAspect, 1e-4f);
    }
    // Spare lives, health potions, momentum potions, in black at their places.
    ASSERT_EQ(m_pPainter->m_Lines.size(), 3u);
    const float textY[3] = {23.04f, 23.04f, 28.16f};
    // The first 2 is three lives less the one in play, the others are the potion counts. The text
    // height is scaled without the aspect: 5 + 23.04 * 0.075 = 6.728.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pPainter->m_Lines[i].text, "2");
        EXPECT_NEAR(m_pPainter->m_Lines[i].y, 5.0f + textY[i] * kScale, 1e-4f);
    }
    // Only the order from left to right is checked, not the exact x.
    EXPECT_LT(m_pPainter->m_Lines[0].x, m_pPainter->m_Lines[1].x);
    EXPECT_LT(m_pPainter->m_Lines[1].x, m_pPainter->m_Lines[2].x);
    // Blending off, the alpha test as set, the view reset and no texture.
    EXPECT_FALSE(m_pPainter->GetAlphaState()->GetEnabled());
    EXPECT_TRUE(m_pPainter->GetAlphaState()->GetTest());
    EXPECT_EQ(m_pPainter->GetMatrix(MATRIX_VIEW)[12], 0.0f);
    // The last call has to unbind the texture, or the next thing drawn would inherit it.
    EXPECT_EQ(m_pPainter->GetCalls().back(), "DisableTexture 0 -> 1");
}

TEST_F(HudTest, RadialGaugesSweepFromTheLowerLeftByTheirFraction)
{
    ASSERT_TRUE(MakeHud());
    IVertexBuffer* health = m_pHud->GetHealthBuffer();
    // One centre vertex and seven on the rim.
    ASSERT_EQ(health->GetNumVertices(), 8u);
    EXPECT_FLOAT_EQ(Position(health, 0).x, kW / 2);
    EXPECT_FLOAT_EQ(Position(health, 0).y, kH / 2);
    // A full gauge covers 270 degrees in six steps of 45, clockwise from 225 degrees to -45.
    for (unsigned i = 0; i < 7; ++i)
        ExpectRim(health, i + 1, 5 * kPi / 4 - i * kPi / 4, -1.0f);
    m_pBody->SetHealth(50.0f);
    m_pBody->SetMomentum(50);
    m_pHud->Update();
    // At 50 of 100 the steps shrink to 22.5 degrees, so the last vertex lies at 225 - 135 = 90.
    // Both gauges share the shape and differ in depth.
    for (unsigned i = 0; i < 7; ++i) {
        ExpectRim(health, i + 1, 5 * kPi / 4 - i * 0.5f * kPi / 4, -1.0f);
        ExpectRim(m_pHud->GetMomentumBuffer(), i + 1, 5 * kPi / 4 - i * 0.5f * kPi / 4, -0.75f);
    }
    // Half way the sweep ends at the top.
    EXPECT_NEAR(Position(health, 7).x, kW / 2, 1e-4f);
    EXPECT_NEAR(Position(health, 7).y, kH, 1e-4f);
}

TEST_F(HudTest, BarsShowTheirValueAsTheFilledHeight)
{
    ASSERT_TRUE(MakeHud("hudcolour.tga", "Hudoverlay.tga", 0));
    m_pBody->SetHealth(50.0f);
    m_pHud->Update();
    IVertexBuffer* bar = m_pHud->GetHealthBuffer();
    ASSERT_EQ(bar->GetNumVertices(), 4u);
    // The corners run top left, bottom left, bottom right, top right. Half health gives a height
    // of 12.8, and the texture stops at 0.5 with it, so the lower half of the picture shows at its
    // true proportions.
    const tVector3 corners[4] = {{0, kH * 0.5f, -0.9f}, {0, 0, -0.9f}, {kW, 0, -0.9f}, {kW, kH * 0.5f, -0.9f}};
    const float uv[4][2] = {{0, 0.5f}, {0, 0}, {1, 0}, {1, 0.5f}};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(Position(bar, i).x, corners[i].x, 1e-4f);
        EXPECT_NEAR(Position(bar, i).y, corners[i].y, 1e-4f);
        EXPECT_FLOAT_EQ(Position(bar, i).z, corners[i].z);
        float t[2];
        bar->GetTexCoord(t, 0, i);
        EXPECT_FLOAT_EQ(t[0], uv[i][0]);
        EXPECT_FLOAT_EQ(t[1], uv[i][1]);
    }
    m_pPainter->Forget();
    m_pHud->Draw();
    EXPECT_FALSE(m_pPainter->m_Drawn[2].indexed);  // health drawn plainly, momentum (0) hidden
}

TEST_F(HudTest, EmptyGaugesAreHiddenAndAZeroMaximumGivesNoBrokenVertices)
{
    ASSERT_TRUE(MakeHud());
    EXPECT_FALSE(m_pHud->IsMomentumVisible());  // hidden until the first non-zero momentum
    // Draws anew at each call, so the answer follows the latest Update.
    auto drawsGauge = [&](const ITexture* texture) {
        const std::vector<const ITexture*> textures = DrawnTextures();
        return std::find(textures.begin(), textures.end(), texture) != textures.end();
    };
    EXPECT_FALSE(drawsGauge(Texture("mom.tga")));
    m_pBody->SetMomentum(1);
    m_pHud->Update();
    EXPECT_TRUE(drawsGauge(Texture("mom.tga")));
    m_pBody->SetHealth(0.0f);
    m_pHud->Update();
    EXPECT_FALSE(drawsGauge(Texture("health.tga")));
    // Health is 10 and momentum still 1 here, so a plain division by the maximum would give
    // infinity for 0 and a negative fraction for the others. The gauges have to be hidden, and
    // their vertices have to stay finite as well.
    for (const auto& maxima : {std::make_pair(0.0f, int16_t{0}), std::make_pair(-5.0f, int16_t{-3})}) {
        m_pBody->SetHealth(10.0f);
        m_pBody->SetMaxHealth(maxima.first);
        m_pBody->SetMaxMomentum(maxima.second);
        m_pHud->Update();
        EXPECT_FALSE(m_pHud->IsHealthVisible());
        EXPECT_FALSE(m_pHud->IsMomentumVisible());
        for (IVertexBuffer* buffer : {m_pHud->GetHealthBuffer(), m_pHud->GetMomentumBuffer()})
            for (unsigned i = 0; i < buffer->GetNumVertices(); ++i)
                EXPECT_TRUE(std::isfinite(Position(buffer, i).x) && std::isfinite(Position(buffer, i).y));
    }
}

TEST_F(HudTest, LivesShowTheSpareOnesAndNoneLeftTurnsThePanelToGameOver)
{
    ASSERT_TRUE(MakeHud());
    const struct {
        uint8_t lives;
        const char* shown;
    } cases[] = {{3, "2"}, {1, "0"}, {255, "0"}, {0, "0"}};
    // The panel shows the lives less one, and 0 for both 0 and 255. The 0 case has to stay last,
    // because the game over checks after the loop need the character out of lives.
    for (const auto& c : cases) {
        m_pCharacter->SetLives(c.lives);
        m_pPainter->Forget();
        m_pHud->Draw();
        ASSERT_EQ(m_pPainter->m_Lines.size(), 3u);
        EXPECT_EQ(m_pPainter->m_Lines[0].text, c.shown) << int(c.lives);
    }
    EXPECT_FALSE(m_pHud->IsGameOver());  // only the next update sees the lives spent
    m_pHud->Update();
    const std::vector<const ITexture*> textures = DrawnTextures();
    // The skill icons are gone, and the game over picture stands in their place.
    ASSERT_EQ(textures.size(), 5u);  // background, colour, health, game over, overlay
    EXPECT_EQ(textures[3], Texture("HudGameOver.tga"));
    // The picture reuses the background's quad and so covers the whole panel.
    EXPECT_EQ(m_pPainter->m_Drawn[3].vertices, m_pPainter->m_Drawn[0].vertices);
    m_pCharacter->SetLives(2);
    m_pHud->Update();
    EXPECT_TRUE(m_pHud->IsGameOver());  // until the next Create
}

TEST_F(HudTest, TheRespawnClockShowsTheTimeLeftAndKeepsItsShapeOtherwise)
{
    ASSERT_TRUE(MakeHud());
    IVertexBuffer* clock = m_pHud->GetClockBuffer();
    ASSERT_NE(clock, nullptr);
    // The clock's span is 10, so 5 gives half a turn: a centre vertex and eleven rim vertices in
    // ten steps of 18 degrees. Vertex 6 is five steps on from the top, at 180 degrees, hence x =
    // 0.
    m_pCharacter->SetRespawnTimer(5.0f);
    m_pHud->Update();
    EXPECT_FLOAT_EQ(Position(clock, 0).z, 0.5f);
    // Half the timer's span: from the top counter-clockwise to the bottom.
    EXPECT_NEAR(Position(clock, 1).x, kW / 2, 1e-4f);
    EXPECT_NEAR(Position(clock, 1).y, kH, 1e-4f);
    EXPECT_NEAR(Position(clock, 6).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Position(clock, 11).x, kW / 2, 1e-4f);
    EXPECT_NEAR(Position(clock, 11).y, 0.0f, 1e-4f);
    EXPECT_EQ(clock->GetColor(11), Rgba(100, 100, 100));
    const std::vector<const ITexture*> textures = DrawnTextures();
    ASSERT_EQ(textures.size(), 6u);  // background, colour, health, death, clock, overlay
    // The death picture and the clock use the same texture, so only the vertex buffer checked
    // below tells the clock apart.
    EXPECT_EQ(textures[3], Texture("hudDeath.tga"));
    EXPECT_EQ(textures[4], Texture("hudDeath.tga"));
    EXPECT_EQ(m_pPainter->m_Drawn[4].vertices, clock);
    const tVector3 half = Position(clock, 11);
    // Values at or above the span, below zero or not a number must leave the vertices untouched,
    // so they are compared exactly with those of the 5 second update.
    for (float timer : {12.0f, 10.0f, -3.0f, std::nanf("")}) {
        m_pCharacter->SetRespawnTimer(timer);
        m_pHud->Update();
        EXPECT_EQ(Position(clock, 11).x, half.x) << timer;
        EXPECT_EQ(Position(clock, 11).y, half.y) << timer;
    }
}

TEST_F(HudTest, SelectedPotionsShowOnlyTheKindsTheCharacterHas)
{
    ASSERT_TRUE(MakeHud());
    // Potion icons now replace the skill icons. No Update follows, because Draw reads the counts
    // itself.
    m_pCharacter->TogglePotionsActive();
    m_pCharacter->SetMomentumPotions(0);
    std::vector<const ITexture*> textures = DrawnTextures();
    ASSERT_EQ(textures.size(), 5u);  // background, colour, health, health potion, overlay
    EXPECT_EQ(textures[3], Texture("SkillHealthPotion.tga"));
    // The health potion takes the place of skill slot 0: 27.6 + 7.35 = 34.95.
    EXPECT_NEAR(m_pPainter->m_Drawn[3].view[12], 27.6f + 98 * kScale, 1e-4f);
    m_pCharacter->SetHealthPotions(0);
    m_pCharacter->SetMomentumPotions(1);
    textures = DrawnTextures();
    ASSERT_EQ(textures.size(), 5u);
    EXPECT_EQ(textures[3], Texture("SkillMomentumPotion.tga"));
    // The momentum potion keeps the place of slot 1, 27.6 + 3.9 = 31.5, even when it is the only
    // one shown.
    EXPECT_NEAR(m_pPainter->m_Drawn[3].view[12], 27.6f + 52 * kScale, 1e-4f);
}

TEST_F(HudTest, WithoutACharacterThePanelStaysOffAndDrawsNothing)
{
    ASSERT_TRUE(
        m_pHud->Create("hud.tga", "hudcolour.tga", "health.tga", "mom.tga", "Hudoverlay.tga", kScale, 3, kAspect));
    m_pHud->SetCharacter(static_cast<CCharacterClient*>(nullptr));
    // The return value is the state that results, not whether the request was heard.
    EXPECT_FALSE(m_pHud->SetActive(true));
    m_pHud->Update();
    m_pPainter->Forget();
    m_pHud->Draw();
    // An empty call list is stricter than an empty draw list: not even a render state may be
    // touched.
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
    // A bound character that leaves switches the panel off.
    m_pHud->SetCharacter(m_pCharacter);
    EXPECT_TRUE(m_pHud->SetActive(true));
    EXPECT_FALSE(m_pHud->SetActive(false));
    m_pPainter->Forget();
    m_pHud->Draw();
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
}

TEST_F(HudTest, MissingRequiredPicturesFailCreateAndOptionalOnesAreLeftOut)
{
    // Measured before the first attempt, so whatever a failed Create fails to release shows up as
    // a difference.
    const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
    // The columns are background, health and momentum; each row has one of them missing.
    const char* required[3][3] = {{"none.tga", "health.tga", "mom.tga"},
                                  {"hud.tga", "none.tga", "mom.tga"},
                                  {"hud.tga", "health.tga", "none.tga"}};
    for (const auto &names : required) {
        EXPECT_FALSE(
            m_pHud->Create(names[0], "hudcolour.tga", names[1], names[2], "Hudoverlay.tga", kScale, 3, kAspect));
        EXPECT_EQ(m_pHud->GetHealthBuffer(), nullptr);
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
        // A panel whose Create failed still has to bear the whole usual sequence of calls and draw
        // nothing.
        m_pHud->SetCharacter(m_pCharacter);
        m_pHud->SetActive(true);
        m_pHud->Update();
        m_pPainter->Forget();
        m_pHud->Draw();
        EXPECT_TRUE(m_pPainter->m_Drawn.empty());
    }
    // Without the colour picture the panel has no colour quad, and no skill icons either.
    ASSERT_TRUE(MakeHud("none.tga", "none.tga"));
    EXPECT_EQ(m_pHud->GetColourQuad(), nullptr);
    // Momentum is 0 and the overlay is missing too, which leaves two pictures.
    const std::vector<const ITexture*> expected = {Texture("hud.tga"), Texture("health.tga")};
    EXPECT_EQ(DrawnTextures(), expected);
}

TEST_F(HudTest, WithoutTheDeathPictureThePanelHasNoClock)
{
    CScratchFolder folder;
    // Everything the panel loads here is copied except the death picture; the colour and overlay
    // are passed as null below.
    for (const char* name :
         {"hud.tga", "health.tga", "mom.tga", "HudGameOver.tga", "SkillHealthPotion.tga", "SkillMomentumPotion.tga"}) {
        const std::string copy = "cp Resources/Graphics/Textures/" + std::string(name) + " '" + folder.Path() + "/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }
    // This has to come before Create, which loads the pictures.
    CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_TEXTURE, (folder.Path() + "/").c_str());
    ASSERT_TRUE(MakeHud(nullptr, nullptr));
    EXPECT_EQ(m_pHud->GetClockBuffer(), nullptr);
    m_pCharacter->SetRespawnTimer(5.0f);
    m_pHud->Update();
    // The same timer gives six draws when the death picture is there.
    EXPECT_EQ(DrawnTextures().size(), 2u);  // background and health
    // The scratch folder is a local and goes before TearDown runs, so what was loaded from it is
    // released here.
    m_pHud->Destroy();
    m_Bucket.Destroy();
}

}  // namespace
