#pragma once
// The widget tests draw through the recording plug-in beside the test program; fonts
// come from the fixture folder (Grid.tga: every character 20 wide), textures from the
// game's own Resources tree.

#include "UIPainter.h"

#include "CFontResource.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CUIGroup.h"
#include "CUILabel.h"
#include "TestRenderer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <string>

class RecordedUI : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CUIPainter>(320, 240);
        ASSERT_NE(m_pPainter, nullptr);
        CResourceManager* resources = CResourceManager::GetInstance();
        resources->RegisterDefaultDirectories();
        m_FontFolder = std::string(MURKHAVEN_FIXTURES) + "/fonts/";
        resources->SetResourceDirectory(RESOURCE_FONT, m_FontFolder.c_str());
        m_pPainter->Forget();
    }
    void TearDown() override
    {
        CResourceManager::KillInstance();
        CloseFactoryRenderer();
    }

    static tMatrix4x4 Identity()
    {
        tMatrix4x4 m;
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        return m;
    }
    // The text's origin from its first glyph: the font centres each glyph in its
    // advance, and a line starts 32 texels of scale left of the origin.
    static float TextX(const tWrittenText& text, const CBitmapFont& font)
    {
        const float k = text.scale * font.GetDefaultHeight();
        return text.firstGlyphX + 32.0f * k - static_cast<float>(font.GetWidth(text.text[0])) * k * 0.5f;
    }

    CUIPainter* m_pPainter = nullptr;
    std::string m_FontFolder;
};

// Every block the memory manager holds.
inline unsigned CountMemoryObjects()
{
    unsigned count = 0;
    const CMemManager* memory = CMemManager::GetInstance();
    for (const tMemRecord* head : memory->m_pBuckets)
        for (const tMemRecord* record = head; record != nullptr; record = record->next)
            ++count;
    return count;
}

// An entry of the given height: a group with pos.y 0 and max.y its height.
inline CUIGroup* MakeEntry(float height, float x = 2.8f, float width = 23.9f)
{
    CUIGroup* group = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(group, 1);
    group->SetRect({x, 0, 0}, {x + width, height, 0});
    return group;
}

inline CUILabel* MakeLabel(const tVector3& pos, const tVector3& max, const char* text, const IResource* font)
{
    CUILabel* label = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(label, 1);
    label->Init(pos, max, text, font);
    return label;
}
