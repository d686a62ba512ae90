#pragma once
// A text label at a point of the scene, written in screen space with a bitmap font:
// the floating hit numbers. Every label is projected with the same two camera
// matrices, which the client level manager sets before it draws them.

#include "CSceneRenderNode.h"

class CBitmapFont;

class CSceneNodeText : public CSceneRenderNode {
public:
    CSceneNodeText();
    ~CSceneNodeText() override;
    CSceneNodeText(const CSceneNodeText&) = delete;
    CSceneNodeText& operator=(const CSceneNodeText&) = delete;

    // Keeps a copy; null clears the text.
    void SetText(const char* text);
    const char* GetText() const { return m_pText; }
    // Not owned.
    void SetFont(const CBitmapFont* font) { m_pFont = font; }
    const CBitmapFont* GetFont() const { return m_pFont; }

    void SetRGBA(float r, float g, float b, float a);
    void SetAlpha(float a) { m_fAlpha = a; }
    // No clamping: alpha may fall below zero.
    void IncrementAlpha(float delta) { m_fAlpha += delta; }
    void SetScale(float scale) { m_fScale = scale; }
    float GetRed() const { return m_fRed; }
    float GetGreen() const { return m_fGreen; }
    float GetBlue() const { return m_fBlue; }
    float GetAlpha() const { return m_fAlpha; }
    float GetScale() const { return m_fScale; }

    static void SetViewMatrix(const tMatrix4x4& view) { m_viewMatrix = view; }
    static void SetProjectionMatrix(const tMatrix4x4& projection) { m_projectionMatrix = projection; }
    static tMatrix4x4 GetViewMat() { return m_viewMatrix; }
    static const tMatrix4x4& GetProjMat() { return m_projectionMatrix; }

private:
    void FreeText();

    float m_fRed;
    float m_fGreen;
    float m_fBlue;
    float m_fAlpha;
    float m_fScale;
    char* m_pText;
    const CBitmapFont* m_pFont;

    static tMatrix4x4 m_viewMatrix;
    static tMatrix4x4 m_projectionMatrix;
};

// Writes the node's text at its local position projected by the two camera matrices,
// in per-cent screen coordinates; nothing without a renderer, a text or a font.
void RenderText(CSceneRenderNode* node);
