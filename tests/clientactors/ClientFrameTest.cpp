// A Warrior in a generated, lit client level, drawn through the real renderer: its
// ring shows in its colour on the floor around its feet.

#include "ClientActorSupport.h"
#include "CClientLevelManager.h"
#include "CLevelSettings.h"
#include "CSceneSpatialEntity.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "Matrix.h"
#include "Vector.h"

#include <vector>

namespace {

const int kWidth = 64;
const int kHeight = 64;

// Straight down from above the point, a 45-degree perspective.
void LookDownAt(IPainter* renderer, const tVector3& target, float height)
{
    tMatrix4x4 view;
    MatrixIdentity(view);
    // Camera axes: x right, y towards -z, looking down -y.
    view[0] = 1.0f, view[4] = 0.0f, view[8] = 0.0f;
    view[1] = 0.0f, view[5] = 0.0f, view[9] = -1.0f;
    view[2] = 0.0f, view[6] = 1.0f, view[10] = 0.0f;
    view[12] = -target.x;
    view[13] = target.z;
    view[14] = -(target.y + height);
    renderer->SetMatrix(MATRIX_VIEW, view);
    renderer->SetMatrix(MATRIX_PROJECTION, TestPerspective(0.5f, 100.0f, kWidth, kHeight));
}

class ClientFrame : public CClientActorTest {};

TEST_F(ClientFrame, AWarriorWithSwordAndHelmetStandsOnItsRingInALitLevel)
{
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 1234, 5);
    CClientLevelManager* level = CMemManager::GetInstance()->AddObject(new CClientLevelManager, 1);
    for (char colour : {0, 1}) {
        SCOPED_TRACE(int(colour));
        level->Create(&layout, 1);
        CCharacterClient* character = Make<CCharacterClient>();
        InitCharacter(*character, "Warrior.cfg", colour);
        character->SetWeapon(MakeWeapon("Sword1.mdl.bin", 45), 0);
        CHelmet* helmet = Make<CHelmet>();
        helmet->SetProperties(ITEM_HELMET, "Helm");
        EXPECT_TRUE(helmet->SetModelInfo("Helmet1.mdl.bin", "Helmet1.apr.bin"));
        character->SetHelmet(helmet);
        level->AddCharacter(character, colour);
        const tVector3 feet = character->GetEntity()->GetSpatialNode()->GetWorldPosition();
        level->Update();
        LookDownAt(GetRenderer(), feet, 4.0f);
        level->SetCameraCenter(feet);
        GetRenderer()->SetClearColor(0);
        GetRenderer()->ClearAllBuffers();
        level->Render();
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kWidth, kHeight, pixels));
        GetRenderer()->Present();
        // Along the row through the body: the ring's colour on both sides, not at the centre.
        auto ringColoured = [&](int x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(kHeight / 2) * kWidth + x) * 4];
            const int mine = colour == 0 ? p[0] : p[2], other = colour == 0 ? p[2] : p[0];
            return mine > 120 && mine > p[1] + 60 && mine > other + 60;
        };
        int left = 0, right = 0;
        for (int x = 0; x < kWidth / 2 - 4; ++x)
            left += ringColoured(x);
        for (int x = kWidth / 2 + 4; x < kWidth; ++x)
            right += ringColoured(x);
        EXPECT_GE(left, 2);
        EXPECT_GE(right, 2);
        EXPECT_FALSE(ringColoured(kWidth / 2));
        // The level lets go of the body before its character frees it.
        level->Destroy();
        CMemManager::GetInstance()->DeleteObject(character);
    }
    CMemManager::GetInstance()->DeleteObject(level);
    layout.Destroy();
}

}  // namespace
