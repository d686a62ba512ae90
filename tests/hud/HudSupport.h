#pragma once
// What the HUD and minimap tests share: the recording painter beside the program, the
// game's resource folders, player characters on sample bodies and texture lookups.

#include "HudPainter.h"

#include "CCharacterClient.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CResourceBucket.h"
#include "CResourceManager.h"
#include "CTextureResource.h"
#include "ResourceTypes.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class HudTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CHudPainter>(800, 600);
        ASSERT_NE(m_pPainter, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }
    void TearDown() override
    {
        m_Characters.clear();
        m_Bucket.Destroy();
        CResourceManager::KillInstance();
        CloseFactoryRenderer();
    }

    // A warrior whose body has the slot as its id: 3 lives, 2 potions of each kind.
    CCharacterClient& MakeCharacter(uint16_t slot)
    {
        const auto* settings =
            static_cast<const CEntitySettingsResource*>(m_Bucket.LoadResource("Warrior.cfg", RESOURCE_ENTITY_SETTINGS));
        CEntityCharacterClient* body = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
        EXPECT_NE(body->Init(settings->GetEntitySettings(), slot, 5.0f, 180.0f), nullptr);
        m_Characters.push_back(std::make_unique<CCharacterClient>());
        EXPECT_TRUE(m_Characters.back()->Init(body, 3, -1, 2, 2, nullptr, nullptr, nullptr, nullptr));
        return *m_Characters.back();
    }
    // The renderer texture that the resource manager holds for the picture.
    const ITexture* Texture(const char* name)
    {
        return static_cast<const CTextureResource*>(m_Bucket.LoadResource(name, RESOURCE_TEXTURE))->GetTexture();
    }
    static unsigned Rgba(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16 | 255u << 24; }

    CHudPainter* m_pPainter = nullptr;
    CResourceBucket m_Bucket;
    std::vector<std::unique_ptr<CCharacterClient>> m_Characters;
};
