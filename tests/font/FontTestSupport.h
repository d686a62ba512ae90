#pragma once
// The font-area tests draw through the recording plug-in beside the test program
// ("Fresco.so" in its own folder), which the renderer factory loads as it would the
// real one.

#include "GlyphPainter.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Brings up the factory's renderer (a CGlyphPainter) and the default resource
// directories; tears all of it down again.
class RecordedDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CGlyphPainter>(320, 240);
        ASSERT_NE(m_pPainter, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        Forget();
    }
    void TearDown() override
    {
        CResourceManager::KillInstance();
        CloseFactoryRenderer();
    }
    void Forget()
    {
        m_pPainter->ClearCalls();
        m_pPainter->m_Glyphs.clear();
        m_pPainter->m_Strips.clear();
        m_pPainter->m_QuadViewY.clear();
    }
    CGlyphPainter* m_pPainter = nullptr;
};

// The fixture font: 16 × 16 texels; widths in the README beside it.
inline std::string FixtureFont(const char* name)
{
    return std::string(MURKHAVEN_FIXTURES) + "/fonts/" + name;
}
