#pragma once
// The base of the fixed-function state records. A caller fills a record and hands
// it to the renderer's matching Set operation; the renderer keeps a copy as its
// current state and skips a set whose record equals that copy. The type id keeps
// records of different classes from ever comparing equal.

enum RenderStateType {
    RENDERSTATE_ALPHA = 0,
    RENDERSTATE_CULL = 1,
    RENDERSTATE_DEPTH = 2,
    RENDERSTATE_LIGHT = 3,
    RENDERSTATE_FILL = 4,
    RENDERSTATE_SHADE = 5,
    RENDERSTATE_LIGHTING = 6,
    RENDERSTATE_MATERIAL = 7,
    RENDERSTATE_POINTSPRITE = 8,
    RENDERSTATE_STENCIL = 10,
    RENDERSTATE_TEXTURE = 12,
    RENDERSTATE_TEXTURECOMBINE = 13,
};

class IRenderState {
public:
    virtual ~IRenderState();

    int GetType() const { return m_nType; }

protected:
    explicit IRenderState(int type) : m_nType(type) {}
    // Copies only through the derived records, which copy the type id with the fields.
    IRenderState(const IRenderState& other) = default;
    IRenderState& operator=(const IRenderState& other) = default;

private:
    int m_nType;
};
