#pragma once
// The base of the kit's windows: a framed rectangle with a background texture, an
// overlay drawn over everything with alpha blending, a font for the labels inside and
// a child group covering the window. Windows draw through the renderer of the
// renderer factory, taken at Init, and set no camera: the caller's projection decides
// the space (the game's 2D screens use 0 to 100 on both axes).

#include "CResourceBucket.h"
#include "CUIGroup.h"

class IIndexBuffer;
class IPainter;
class IVertexBuffer;

class CUIWindow {
public:
    CUIWindow();
    virtual ~CUIWindow();
    CUIWindow(const CUIWindow&) = delete;
    CUIWindow& operator=(const CUIWindow&) = delete;

    virtual void Render(tMatrix4x4& m) = 0;
    virtual void ClearChildren() = 0;
    // Frees everything Init made; repeatable.
    virtual void Release() = 0;

    // Makes the window quad and loads the two textures and the font; a window already
    // set up is released first. False without a renderer; resource errors propagate.
    bool Init(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
              const char* font);

    const tVector3& GetPos() const { return m_Pos; }
    const tVector3& GetMax() const { return m_Max; }
    // The font resource the window's labels write with (type 1), null before Init.
    const IResource* GetFont() const { return m_pFont; }
    CUIGroup& GetGroup() { return m_Group; }

protected:
    void DrawBackground();
    void DrawOverlay();
    // Frees the quad and forgets the resources.
    void ReleaseBase();

    CResourceBucket m_Bucket;
    tVector3 m_Pos;
    tVector3 m_Max;
    IPainter* m_pRenderer;
    IVertexBuffer* m_pVertexBuffer;
    IIndexBuffer* m_pIndexBuffer;
    const IResource* m_pBackground;
    const IResource* m_pOverlay;
    const IResource* m_pFont;
    CUIGroup m_Group;

private:
    void DrawQuad(const IResource* texture);
};
