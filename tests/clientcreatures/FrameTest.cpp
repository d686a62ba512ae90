// One frame under Xvfb: a generated level with an enemy, a boss, a pack and a pet drawn
// through the real renderer, and a red hit number drawn after the level: its pixels
// show above the target's feet on screen.

#include "ClientCreatureSupport.h"

#include "CCharacterClient.h"
#include "CEntityCharacterClient.h"
#include "CLevelSettings.h"
#include "CSceneSpatialEntity.h"
#include "CTGAImage.h"
#include "GameWindow.h"
#include "CreatureLogic.h"
#include "IGroup.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "RenderStates.h"
#include "Vector.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Camera at eye looking at target, y up; a 60-degree perspective.
void LookAt(const tVector3& eye, const tVector3& target, float aspect, tMatrix4x4& view, tMatrix4x4& projection)
{
    // f looks from the eye to the target, r points right and u up. The eye and target must differ,
    // and the view must not be straight up or down, where the cross product with the y axis is
    // zero and gives no right.
    tVector3 f, r, u, towards;
    Vect3Subt(towards, target, eye);
    Vect3Normalize(f, towards);
    Vect3Cross(r, f, tVector3{0.0f, 1.0f, 0.0f});
    // f is rarely square to the y axis, so r comes out shorter than 1 and is normalised. u needs
    // no such step, being the product of two unit vectors at right angles.
    Vect3Normalize(r, r);
    Vect3Cross(u, r, f);
    // The camera looks along negative z, hence the negated f. The last four numbers move the eye
    // to the origin, so a target at distance d lands at (0, 0, -d).
    const float rows[16] = {r.x, u.x, -f.x, 0.0f, r.y, u.y, -f.y, 0.0f, r.z, u.z, -f.z, 0.0f,
                            -Vect3Dot(r, eye), -Vect3Dot(u, eye), Vect3Dot(f, eye), 1.0f};
    std::copy(std::begin(rows), std::end(rows), view.m);
    // Half of the 60 degrees gives t = 1 / tan(30°), about 1.73. Depths from 0.5 to 200 in front
    // of the eye map to -1 to 1.
    const float n = 0.5f, far = 200.0f, t = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const float p[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, -(far + n) / (far - n), -1.0f,
                         0, 0, -2.0f * far * n / (far - n), 0};
    std::copy(std::begin(p), std::end(p), projection.m);
}

// Draw renders the same scene with or without the hit numbers, so that a test can tell their
// pixels from the rest by comparing two frames.
class HitFrame : public CClientCreatureTest {
protected:
    HitFrame()
    {
        // The size is set in the constructor because SetUp opens the renderer with it.
        m_nWidth = 320;
        m_nHeight = 240;
    }
    // The world drawn with the camera; the numbers after it when asked.
    std::vector<uint8_t> Draw(const tMatrix4x4& view, const tMatrix4x4& projection, bool numbers)
    {
        IPainter* renderer = GetRenderer();
        renderer->SetMatrix(MATRIX_VIEW, view);
        renderer->SetMatrix(MATRIX_PROJECTION, projection);
        renderer->SetClearColor(0);
        renderer->ClearAllBuffers();
        m_pLevel->Render();
        // The numbers are written in per cent of the screen, over everything.
        tMatrix4x4 screen;
        MatrixIdentity(screen);
        // A scale of 0.02 and an offset of -1 take 0 to -1, 50 to 0 and 100 to 1 on both axes.
        screen[0] = screen[5] = 2.0f / 100.0f;
        screen[10] = -1.0f;
        screen[12] = screen[13] = -1.0f;
        renderer->SetMatrix(MATRIX_PROJECTION, screen);
        // With the camera and world matrices reset, the projection alone places the numbers.
        renderer->ClearMatrix(MATRIX_VIEW);
        renderer->ClearMatrix(MATRIX_WORLD);
        CDepthState depth;
        // Without the depth test the world just drawn cannot hide the numbers. The test is turned
        // on again afterwards, for the next world to be drawn.
        depth.SetDepthTest(false);
        renderer->SetDepthState(depth, false);
        if (numbers)
            m_pLevel->RenderHits(view, projection);
        else
            m_pLevel->GetDrawList(8).clear();
        depth.SetDepthTest(true);
        renderer->SetDepthState(depth, false);
        std::vector<uint8_t> pixels;
        // The pixels are read before Present, as the back buffer's contents are not guaranteed
        // after the swap.
        EXPECT_TRUE(PYX::ReadFramePixels(0, 0, m_nWidth, m_nHeight, pixels));
        renderer->Present();
        return pixels;
    }
    void Save(const std::vector<uint8_t>& rgba, const char* name) const
    {
        std::vector<unsigned char> bgr;
        // Four bytes of RGBA become three of BGR, and alpha is dropped.
        for (size_t i = 0; i < rgba.size(); i += 4)
            bgr.insert(bgr.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
        CTGAImage image;
        image.SetWidth(m_nWidth);
        image.SetHeight(m_nHeight);
        image.SetFormat(IMAGE_FORMAT_BGR);
        image.SetData(bgr.data());
        image.Save((std::string(MURKHAVEN_BIN_DIR) + "/" + name).c_str());
    }
};

TEST_F(HitFrame, ARedNumberShowsAboveItsTargetAmongCreaturesOfEveryKind)
{
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 1234, 3);
    // SetUp has already created the level without a layout; this call gives it the generated one.
    m_pLevel->Create(&layout, 1);
    const uint32_t entrance = m_pLevel->GetPlayerEntrance();
    const tVector3 centre{PYX::TileKeyX(entrance) * PYX::TILE_SIZE + 1.5f, 0.0f,
                          PYX::TileKeyZ(entrance) * PYX::TILE_SIZE - 1.5f};

    CCharacterClient* owner = Make<CCharacterClient>();
    CEntityCharacterClient* body = Make<CEntityCharacterClient>();
    ASSERT_NE(body->Init(Entity("Warrior.cfg"), 1, 5.0f, 180.0f), nullptr);
    ASSERT_TRUE(owner->Init(body, 3, 1, 2, 2, nullptr, nullptr, nullptr, nullptr));
    // The pet below is spawned for player 1, so its owner has to be in the level first.
    m_pLevel->AddCharacter(owner, 1);
    uint16_t enemy = 20, boss = 21, pet = 22;
    ASSERT_TRUE(m_pLevel->SpawnEnemy(centre.x + 1.5f, centre.z, "Zombie.cfg", enemy, 0.0f, 1.0f, 1));
    ASSERT_TRUE(m_pLevel->SpawnBoss(centre.x - 2.0f, centre.z - 1.0f, "Infernal.cfg", boss, 0.0f, 1.0f, 1));
    IGroup* group = nullptr;
    uint16_t members[2] = {23, 24};
    uint16_t* ids = members;
    uint16_t groupID = 1;
    ASSERT_TRUE(m_pLevel->SpawnGroup(centre.x + 2.5f, centre.z - 2.5f, "Ooze.cfg", group, ids, groupID, 2, 0.0f,
                                     1.0f, 1));
    ASSERT_TRUE(m_pLevel->SpawnPet(1, "Wolf.cfg", pet, 1));
    // The position is read back from the entity, so the hit and the camera follow where the enemy
    // really stands.
    const tVector3 target = PYX::PositionOf(*m_pLevel->GetEntityManager().GetEntity(enemy));
    m_pLevel->SpawnHit(target.x, target.z, 88, 0, 1);
    m_pLevel->Update();

    tMatrix4x4 view, projection;
    // The eye shares the target's x, which puts the target in the middle column, 160 of 320. With
    // its feet at height 0 they fall near row 97 of 240.
    LookAt(tVector3{target.x, 5.0f, target.z + 6.0f}, tVector3{target.x, 1.0f, target.z},
           static_cast<float>(m_nWidth) / m_nHeight, view, projection);
    // Nothing is updated between the two calls, so the frames should differ only by the numbers.
    const std::vector<uint8_t> without = Draw(view, projection, false);
    const std::vector<uint8_t> with = Draw(view, projection, true);
    Save(with, "clientcreatures_frame.tga");

    // Where the target's feet fall on screen (rows counted from the bottom).
    tVector3 viewed, projected;
    MatrixVectorTransform(viewed, target, view);
    MatrixVectorTransform(projected, viewed, projection);
    const int feetX = static_cast<int>((projected.x + 1.0f) * 0.5f * m_nWidth);
    const int feetY = static_cast<int>((projected.y + 1.0f) * 0.5f * m_nHeight);
    ASSERT_GT(feetY, 0);
    auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
    int above = 0, below = 0, lowest = m_nHeight;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            const size_t at = (static_cast<size_t>(y) * m_nWidth + x) * 4;
            // A pixel that is red without the numbers as well belongs to the world and is skipped.
            if (!red(&with[at]) || red(&without[at]))
                continue;
            (y > feetY ? above : below) += 1;
            // If no red pixel is found, lowest keeps the frame's height and its check passes, so
            // the count above the feet is what catches a missing number.
            lowest = std::min(lowest, y);
            EXPECT_GE(x, feetX - 4) << "the number starts at its target's column";
        }
    }
    EXPECT_GT(above, 20) << "no red number above the target";
    EXPECT_EQ(below, 0);
    EXPECT_GT(lowest, feetY + 10);

    // The level goes first, while the character and the layout it was given still exist.
    m_pLevel->Destroy();
    Delete(owner);
    layout.Destroy();
}

}  // namespace
