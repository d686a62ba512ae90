// Four player panels and the minimap drawn with the real renderer over a generated
// level at 800 x 600, read back: each panel's ring shows its player's colour, and the
// minimap's floor picture appears only inside its circle and only over floor.

#include "CCharacterClient.h"
#include "CClientLevelManager.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CHud.h"
#include "CLevelSettings.h"
#include "CMinimap.h"
#include "CParticleFactory.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CSceneSpatialEntity.h"
#include "CTimer.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "ResourceTypes.h"
#include "Vector.h"
#include "core/MemManager.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The 4:3 size agrees with kAspect, and the expected pixel positions below are derived from these
// two numbers, so changing the window means changing all three together.
const int kWidth = 800, kHeight = 600;
const float kAspect = 4.0f / 3.0f;

// Equality is exact on the three colour channels; alpha is left out because At does not copy it.
struct tPixel {
    int r, g, b;
    bool operator==(const tPixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The fixture owns the renderer, a generated level, and the characters and HUDs a test adds to its
// vectors. A test draws through m_pRenderer, copies the frame out with Grab and looks single
// pixels up with At.
class HudScreenTest : public ::testing::Test {
protected:
    // The renderer comes first because the particle factory is set up with it, and the layout is
    // generated before the level that is created from it.
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kWidth, kHeight);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
        m_Layout.GenerateRandom("random.cfg.xml", 1234, 5);
        m_pLevel = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
        m_pLevel->Create(&m_Layout, 1);
    }
    // Users go before what they use: the minimap and HUDs were handed raw pointers to the
    // characters, the level was created from m_Layout, and the renderer closes after everything
    // that was set up with it.
    void TearDown() override
    {
        CMinimap::DeleteInstance();
        m_Huds.clear();
        m_Characters.clear();
        m_Bucket.Destroy();
        m_pLevel->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pLevel);
        m_Layout.Destroy();
        CParticleFactory::GetInstance()->DeleteInstance();
        CTimer::DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }
    // The returned pointer stays owned by m_Characters. It remains valid while the vector grows,
    // since the vector moves the unique_ptrs and not the characters. Failures are noted with
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    CCharacterClient* MakeCharacter(uint16_t slot, const tVector3& at)
    {
        const auto* settings =
            static_cast<const CEntitySettingsResource*>(m_Bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CEntityCharacterClient* body = nullptr;
        // The body goes in as null and is dereferenced on the next line, so this call has to set
        // it.
        CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
        EXPECT_NE(body->Init(settings->GetEntitySettings(), slot, 5.0f, 180.0f), nullptr);
        body->SetPosition(at);
        m_Characters.push_back(std::make_unique<CCharacterClient>());
        EXPECT_TRUE(m_Characters.back()->Init(body, 3, -1, 2, 2, nullptr, nullptr, nullptr, nullptr));
        return m_Characters.back().get();
    }
    void Grab(std::vector<uint8_t>& frame) { ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kWidth, kHeight, frame)); }
    static tPixel At(const std::vector<uint8_t>& frame, int x, int y)
    {
        // Four bytes per pixel, rows packed without gaps: (600, 480) starts at (480 * 800 + 600) *
        // 4 = 1538400. The caller must keep x and y inside the frame.
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
    // The screens' 2D camera: per cent of the screen, no depth test, no lighting.
    void Enter2D()
    {
        SetScreenView(m_pRenderer);
        CLightingState lighting;
        lighting.SetEnabled(false);
        m_pRenderer->SetLightingState(lighting, false);
    }

    IPainter* m_pRenderer = nullptr;
    CLevelSettings m_Layout;
    CClientLevelManager* m_pLevel = nullptr;
    CResourceBucket m_Bucket;
    std::vector<std::unique_ptr<CCharacterClient>> m_Characters;
    std::vector<std::unique_ptr<CHud>> m_Huds;
};

TEST_F(HudScreenTest, PanelsShowThePlayerColoursAndTheMapItsFloorOnlyInsideItsCircle)
{
    const uint32_t entrance = m_pLevel->GetPlayerEntrance();
    // The centre of the entrance tile, tiles being 3 units wide. Row r covers z from 3(r - 1) to
    // 3r, hence the minus: key (4, 7) gives (13.5, 19.5). The row computed in the pixel loop below
    // undoes this with its + 1.
    const tVector3 target{PYX::TileKeyX(entrance) * 3.0f + 1.5f, 0.0f, PYX::TileKeyZ(entrance) * 3.0f - 1.5f};
    // The four stand at x offsets -6, -1.5, 3 and 7.5 from the target, 6 units along z, so their
    // marks leave most of the map's floor free for checking.
    for (uint16_t slot = 0; slot < 4; ++slot)
        MakeCharacter(slot, tVector3{target.x + 4.5f * slot - 6.0f, 0.0f, target.z + 6.0f});
    LookAtTarget(m_pRenderer, tVector3{target.x, target.y + 24.0f, target.z + 14.0f}, target, kWidth, kHeight);
    // Saved now because Enter2D replaces the view; the minimap needs the direction of the 3D
    // camera.
    const tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
    m_pLevel->SetCameraCenter(target);
    m_pRenderer->SetClearColor(0);
    m_pRenderer->ClearAllBuffers();
    m_pLevel->Render();

    Enter2D();
    for (unsigned slot = 0; slot < 4; ++slot) {
        m_Huds.push_back(std::make_unique<CHud>());
        CHud& hud = *m_Huds.back();
        ASSERT_TRUE(hud.Create("hud.tga", "hudcolour.tga", "health.tga", "mom.tga", "Hudoverlay.tga", 0.075f, 3,
                               1.333333f));
        hud.SetCharacter(m_Characters[slot].get());
        ASSERT_TRUE(hud.SetActive(true));
        // Panels start at 5, 27.6, 50.2 and 72.8 per cent of the width; the ring positions below
        // repeat this formula.
        hud.SetHudX(5.0f + 22.6f * slot);
        hud.SetHudY(5.0f);
        hud.Update();
        hud.Draw();
    }
    std::vector<uint8_t> before, after;
    // The first grab already holds the level and the panels, so any difference between the two
    // frames comes from the minimap.
    Grab(before);
    CMinimap* minimap = CMinimap::GetInstance();
    minimap->Create(m_pLevel, 10, 10.0f, kAspect);
    ASSERT_TRUE(minimap->LoadConfig("Resources/Scripts/Minimap.bin"));
    for (unsigned slot = 0; slot < 4; ++slot)
        minimap->BindCharacter(m_Characters[slot].get(), slot);
    // Elements 2, 6 and 10 form the third row of the view matrix, which is the camera's depth axis
    // in world coordinates.
    minimap->Draw(target, tVector3{view[2], view[6], view[10]});
    Grab(after);
    // Both frames are read before this call, as a buffer swap may leave the back buffer's contents
    // undefined.
    m_pRenderer->Present();

    // The colour ring, half way between its edges, on the left of each panel's centre.
    const tPixel colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}};
    for (unsigned slot = 0; slot < 4; ++slot) {
        // For slot 0 the centre is (14.6, 17.8) per cent and the ring lies 122 * 0.075 = 9.15 to
        // its left, so the pixel read is (43, 106).
        const float cx = 5.0f + 22.6f * slot + 9.6f, cy = 5.0f + 12.8f;
        const tPixel p = At(after, static_cast<int>((cx - 122 * 0.075f) * kWidth / 100),
                            static_cast<int>(cy * kHeight / 100));
        SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << p.r << " " << p.g << " " << p.b);
        // The limits are wide so that filtering may shift a channel: yellow passes with red and
        // green above 150 and blue below 40.
        for (int channel = 0; channel < 3; ++channel) {
            const int value = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
            const int wanted = channel == 0 ? colours[slot].r : channel == 1 ? colours[slot].g : colours[slot].b;
            if (wanted != 0)
                EXPECT_GT(value, 150);
            else
                EXPECT_LT(value, 40);
        }
    }

    // The map's centre is at (75, 60) of a 100 x 75 view, its radius 10 units: 80 pixels;
    // the rim arrows lie beyond 0.6 of the radius.
    const float centreX = 600.0f, centreY = 480.0f, radius = 80.0f, ts = 20.0f / 21.0f;
    // Without these counts the loop could pass while skipping every pixel.
    int floorInside = 0, checkedOutside = 0;
    // Samples every third pixel of a square reaching 112 pixels from the centre, x from 488 and y
    // from 368, which stays inside the window.
    for (int py = static_cast<int>(centreY - 1.4f * radius); py <= centreY + 1.4f * radius; py += 3)
        for (int px = static_cast<int>(centreX - 1.4f * radius); px <= centreX + 1.4f * radius; px += 3) {
            const float dx = px + 0.5f - centreX, dy = py + 0.5f - centreY;
            const float d = std::sqrt(dx * dx + dy * dy) / radius;
            // Pixels to view units: 80 pixels are 10 units on both axes, so the circle is round.
            const float mx = dx * 100.0f / kWidth, my = dy * 75.0f / kHeight;
            // A tile takes ts = 20/21 of a unit, 21 tiles across the map's diameter. The rim at mx
            // = 10 is thus 10.5 tiles or 31.5 world units from the target. Screen y grows
            // downwards while z falls, hence the minus.
            const float wx = target.x + mx / ts * 3.0f, wz = target.z - my / ts * 3.0f;
            const float fx = wx / 3.0f - std::floor(wx / 3.0f), fz = wz / 3.0f - std::floor(wz / 3.0f);
            if (fx < 0.1f || fx > 0.9f || fz < 0.1f || fz > 0.9f)
                continue;  // too near a tile's edge to tell
            // Pixels within one tile of a character may show its mark instead of the floor, so
            // they are not judged inside the circle.
            bool nearMark = false;
            for (const auto& character : m_Characters) {
                const tVector3& at = character->GetEntity()->GetSpatialNode()->GetWorldCenter();
                nearMark = nearMark || std::hypot(at.x - wx, at.z - wz) < 3.0f;
            }
            // std::floor rounds down for negative coordinates too, where a bare cast would round
            // towards zero and pick the neighbouring tile.
            const int column = static_cast<int>(std::floor(wx / 3.0f)),
                      row = static_cast<int>(std::floor(wz / 3.0f)) + 1;
            const bool floor =
                m_pLevel->GetFloorTile(static_cast<int16_t>(column), static_cast<int16_t>(row)) != nullptr;
            const tPixel was = At(before, px, py), is = At(after, px, py);
            // Floor must have changed and look reddish, bare ground must be untouched. The band
            // from 0.6 to 1.05 of the radius is not judged, because arrows and the rim are drawn
            // there.
            if (d < 0.6f && !nearMark && floor) {
                ++floorInside;
                EXPECT_TRUE(!(is == was) && is.r > is.b + 30 && is.r > 120)
                    << px << "," << py << ": " << is.r << " " << is.g << " " << is.b;
            } else if (d < 0.6f && !nearMark) {
                EXPECT_EQ(is, was) << px << "," << py << " (no floor)";
            } else if (d > 1.05f) {
                ++checkedOutside;
                EXPECT_EQ(is, was) << px << "," << py << " (outside the circle)";
            }
        }
    EXPECT_GT(floorInside, 50);
    EXPECT_GT(checkedOutside, 50);
}

}  // namespace
