#pragma once
// One line of text at the element's translated origin, written with a bitmap font
// resource the label does not own. The text is the label's own heap copy. Labels
// neither clip nor wrap.

#include "CUIElement.h"

class IResource;

class CUILabel : public CUIElement {
public:
    CUILabel();
    ~CUILabel() override;

    // Scale and colour keep their values.
    void Init(const tVector3& pos, const tVector3& max, const char* text, const IResource* font);
    // Null leaves the label without text.
    void SetText(const char* text);
    const char* GetText() const { return m_pText; }
    const IResource* GetFont() const { return m_pFont; }

    void SetScale(float scale) { m_fScale = scale; }
    float GetScale() const { return m_fScale; }
    void SetColor(float r, float g, float b, float a);
    const float* GetColor() const { return m_fColor; }

    // The font writes in the projection's space, not through the view, so the label
    // hands it the x and y translation of m.
    void Render(IPainter* renderer, tMatrix4x4& m) override;
    // Frees the text.
    void Release() override;

private:
    char* m_pText;
    const IResource* m_pFont;
    float m_fScale;
    float m_fColor[4];
};
