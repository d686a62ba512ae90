#pragma once
// A bitmap font: a texture of 256 glyph cells in a 16 × 16 grid, one width per
// character code from the metrics file beside it, and one vertex buffer of 256 quads.
// Text is written in per-cent screen coordinates (0 to 100 across the view, y upward)
// under whatever projection the caller sets: Begin, any number of WriteStrings, End.
// Each character is one indexed draw with the view matrix moved to its place. Drawing
// changes only the renderer, so holders of a const font can write with it.

#include "MathTypes.h"

#include <cstdint>

class IPainter;
class ITexture;
class IVertexBuffer;

class CBitmapFont {
public:
    // The most characters one string (or one wrapped line) draws.
    static constexpr unsigned kMaxCharacters = 1024;

    CBitmapFont();
    ~CBitmapFont();
    // The font owns its texture and vertex buffer; nothing copies a font.
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Loads the texture file (TGA, BMP or DDS) and its metrics: the same name with the
    // last three characters replaced by "dat". False, with nothing kept, when the
    // texture, the vertex buffer or the metrics cannot be made or read, or when there
    // is no renderer.
    bool Create(const char* file);
    void Destroy();

    // Blending on, the projection loaded when one is given, the font texture on unit 0.
    void Begin(const tMatrix4x4* projection) const;
    // The view back to identity, texture unit 0 off, blending off.
    void End() const;

    // Draws the glyph cell of c with its bottom-left corner at (x, y).
    void WriteCharacter(char c, float x, float y, float sx, float sy) const;
    // Writes text from (x, y); centred centres each line on x; '\n' starts a new line.
    // A wrapWidth other than 0 breaks a text that would reach past it into lines and
    // returns their number; otherwise 1.
    int WriteString(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g, float b,
                    float a, unsigned wrapWidth) const;
    // Fills corners (top-left, top-right, bottom-left, bottom-right) with the box of the
    // text from the origin and returns the height of the lines below the first.
    float GetArea(tVector3* corners, const char* text, float sx, float sy) const;

    void SetAspect(float aspect) { m_fAspect = aspect; }
    float GetAspect() const { return m_fAspect; }
    void SetDefaultSize(float size) { m_fDefaultSize = size; }
    float GetDefaultHeight() const { return m_fDefaultSize; }
    void SetFlipped(bool flipped) { m_bFlipped = flipped; }
    bool IsFlipped() const { return m_bFlipped; }
    // The metrics width of a character code, in texels of its 64-texel cell.
    int GetWidth(unsigned char c) const { return m_nWidths[c]; }
    ITexture* GetTexture() const { return m_pTexture; }
    IVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    // The sum of the widths up to the first newline or the end.
    unsigned GetXMargin(const char* text) const;
    float LineStart(const char* line, float x, bool centred, float k) const;
    bool ReadMetrics(const char* file);
    void BuildQuads();
    int WriteWrapped(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g, float b,
                     float a, unsigned wrapWidth) const;
    void WriteLine(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g, float b,
                   float a) const;

    IPainter* m_pRenderer;
    ITexture* m_pTexture;
    IVertexBuffer* m_pVertexBuffer;
    int8_t m_nWidths[256];
    float m_fAspect;
    float m_fDefaultSize;
    bool m_bFlipped;
};
