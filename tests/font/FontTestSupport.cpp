/*
 * Brings up the recording renderer through the factory: the maker is installed before Create runs,
 * and Create must succeed before the factory's renderer is cast to CGlyphPainter.
 */
#include "FontTestSupport.h"

#include "RecordingPluginSeam.h"

namespace {
IPainter* MakeGlyphPainter()
{
    return new CGlyphPainter;
}
}  // namespace

void RecordedDrawing::SetUp()
{
    RecordingPluginSeam::g_MakeRenderer = &MakeGlyphPainter;
    ASSERT_TRUE(CRendererFactory::GetInstance()->Create(1));
    m_pPainter = static_cast<CGlyphPainter*>(CRendererFactory::GetInstance()->GetRenderer());
    WindowHandle none = nullptr;
    ASSERT_TRUE(m_pPainter->Create(none, 320, 240, true, tBufferParams()));
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    Forget();
}
