/*
 * Keeps a heap copy of a string and writes it with a bitmap font at the offset summed up in the
 * matrix. SetText, Release and the destructor share one way of freeing, so a label holds at most
 * one copy.
 */
#include "CUILabel.h"

#include "CFontResource.h"
#include "core/MemManager.h"

#include <cstring>

CUILabel::CUILabel() : m_pText(nullptr), m_pFont(nullptr), m_fScale(0.15f), m_fColor{1.0f, 1.0f, 1.0f, 1.0f} {}

CUILabel::~CUILabel()
{
    Release();
}

void CUILabel::Init(const tVector3& pos, const tVector3& max, const char* text, const IResource* font)
{
    SetRect(pos, max);
    SetText(text);
    m_pFont = font;
}

void CUILabel::SetText(const char* text)
{
    // The old copy goes first, so text must not be the pointer GetText returned.
    Release();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    CMemManager::GetInstance()->AllocateObjectDirect(m_pText, static_cast<int>(length + 1));
    std::memcpy(m_pText, text, length + 1);
}

void CUILabel::SetColor(float r, float g, float b, float a)
{
    m_fColor[0] = r;
    m_fColor[1] = g;
    m_fColor[2] = b;
    m_fColor[3] = a;
}

void CUILabel::Render(IPainter* renderer, tMatrix4x4& m)
{
    BeginTranslate(renderer, m);
    const CBitmapFont* font = m_pFont ? static_cast<const CFontResource*>(m_pFont)->GetFont() : nullptr;
    // A missing font or text skips just the writing; the translation is still taken off below.
    if (font != nullptr && m_pText != nullptr) {
        font->Begin(nullptr);
        font->WriteString(m_pText, m[12], m[13], false, m_fScale, m_fScale, m_fColor[0], m_fColor[1], m_fColor[2],
                          m_fColor[3], 0);
        font->End();
    }
    EndTranslate(renderer, m);
}

void CUILabel::Release()
{
    CMemManager::GetInstance()->DeleteObject(m_pText);
}
