/*
 * Holds a string with its colour, scale and font, and draws it at the projected place of its node.
 * The view and projection matrices are static, so one pair serves all text nodes and must be
 * current before RenderText runs. RenderText takes the node's position through both matrices, maps
 * the result to a 0 to 100 range and hands it to the font between Begin and End.
 */
#include "CSceneNodeText.h"

#include "CBitmapFont.h"
#include "CRendererFactory.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <cstring>

namespace {
tMatrix4x4 Identity()
{
    tMatrix4x4 m;
    return MatrixIdentity(m);
}
}  // namespace

tMatrix4x4 CSceneNodeText::m_viewMatrix = Identity();
tMatrix4x4 CSceneNodeText::m_projectionMatrix = Identity();

// Every caller sets the whole colour before drawing; alpha starts opaque all the same.
CSceneNodeText::CSceneNodeText()
    : m_fRed(1.0f), m_fGreen(0.0f), m_fBlue(0.0f), m_fAlpha(1.0f), m_fScale(1.0f), m_pText(nullptr), m_pFont(nullptr)
{
    AddType(SCENE_NODE_TEXT);
    m_pRenderFunc = &RenderText;
}

CSceneNodeText::~CSceneNodeText()
{
    FreeText();
}

void CSceneNodeText::FreeText()
{
    CMemManager::GetInstance()->DeleteObject(m_pText);
}

void CSceneNodeText::SetText(const char* text)
{
    // The copy is made before the old text is freed, so a caller may pass the node's own current
    // text. Null leaves the node without text, and RenderText then draws nothing.
    char* copy = nullptr;
    if (text != nullptr) {
        const size_t length = std::strlen(text);
        CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
        std::memcpy(copy, text, length + 1);
    }
    FreeText();
    m_pText = copy;
}

void CSceneNodeText::SetRGBA(float r, float g, float b, float a)
{
    m_fRed = r;
    m_fGreen = g;
    m_fBlue = b;
    m_fAlpha = a;
}

void RenderText(CSceneRenderNode* node)
{
    // The type bit is tested before the static_cast below, which checks nothing itself.
    if (CRendererFactory::GetInstance()->GetRenderer() == nullptr || node == nullptr ||
        !node->IsType(SCENE_NODE_TEXT))
        return;
    const CSceneNodeText* text = static_cast<const CSceneNodeText*>(node);
    const CBitmapFont* font = text->GetFont();
    if (text->GetText() == nullptr || font == nullptr)
        return;
    // Hit texts hang directly under the scene root: the local position is the world one.
    const tVector3 position = text->GetLocalPosition();
    tVector3 viewed, projected;
    MatrixVectorTransform(viewed, position, CSceneNodeText::GetViewMat());
    MatrixVectorTransform(projected, viewed, CSceneNodeText::GetProjMat());
    // Maps -1..1 to 0..100 on both axes: a projected x of 0.5 gives 75, and 0 gives the middle,
    // 50.
    const float x = (projected.x + 1.0f) * 50.0f, y = (projected.y + 1.0f) * 50.0f;
    const float scale = text->GetScale() * 0.22f;
    font->Begin(nullptr);
    font->WriteString(text->GetText(), x, y, false, scale, scale, text->GetRed(), text->GetGreen(), text->GetBlue(),
                      text->GetAlpha(), 0);
    font->End();
}
