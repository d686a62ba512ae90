/*
 * Draws text as textured quads from a texture holding a 16 by 16 grid of characters. Create loads
 * the texture and the widths file beside it, then fills one vertex buffer with the quads of all
 * 256 characters; drawing only picks four vertices and places them through the view matrix. Writes
 * belong between Begin, which sets blending and binds the texture, and End, which undoes that.
 * WriteString passes text to WriteLine, directly or cut into lines by WriteWrapped, and WriteLine
 * draws it character by character.
 */
#include "CBitmapFont.h"

#include "CBinaryReader.h"
#include "CLog.h"
#include "CRendererFactory.h"
#include "FileSystem.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "RenderStates.h"
#include "core/MemManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned kCharacters = 256;
const unsigned kMetricsBytes = 2 * kCharacters;
// Its width is the estimate for every character when WriteString decides whether to wrap.
const unsigned char kWrapProbe = 'n';
const char kNewline = '\n';

void LogError(const std::string& text)
{
    CLog::GetInstance()->CreateNode("Error", text.c_str(), nullptr);
}

// Source-alpha blending; the default record already passes every fragment and
// blends source alpha over one minus source alpha.
CAlphaState BlendingState()
{
    CAlphaState alpha;
    alpha.SetEnabled(true);
    return alpha;
}

}  // namespace

CBitmapFont::CBitmapFont()
    : m_pRenderer(nullptr), m_pTexture(nullptr), m_pVertexBuffer(nullptr), m_nWidths(), m_fAspect(4.0f / 3.0f),
      m_fDefaultSize(0.2f), m_bFlipped(true)
{
}

CBitmapFont::~CBitmapFont()
{
    Destroy();
}

bool CBitmapFont::Create(const char* file)
{
    // Releases what an earlier Create loaded, so the same font can be created again.
    Destroy();
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    // ReadMetrics overwrites the last 3 characters of the name, so a shorter one must not get past
    // here.
    if (m_pRenderer == nullptr || file == nullptr || std::strlen(file) < 3)
        return false;
    m_pTexture = m_pRenderer->CreateTexture();
    if (!m_pTexture->Create(file, ITexture::kMipGenerate, 1)) {
        Destroy();
        return false;
    }
    m_pVertexBuffer = m_pRenderer->CreateVertexBuffer();
    if (!m_pVertexBuffer->Create(VERTEX_POSITION | VERTEX_TEXCOORD0, 4 * kCharacters, true) || !ReadMetrics(file)) {
        Destroy();
        return false;
    }
    BuildQuads();
    return true;
}

bool CBitmapFont::ReadMetrics(const char* file)
{
    std::string metrics = file;
    // The widths file has the texture's name with another ending: font.tga leads to font.dat.
    // Exactly 3 characters are replaced, so the extension must have 3.
    metrics.replace(metrics.size() - 3, 3, "dat");
    std::vector<unsigned char> bytes;
    if (!PYX::ReadWholeFile(metrics.c_str(), bytes))
        return false;
    PYX::CBinaryReader in(bytes.data(), bytes.size(), metrics.c_str());
    int8_t widths[kCharacters];
    for (unsigned c = 0; c < kCharacters; ++c) {
        // Each character takes two bytes, a signed width and one that is skipped, hence 512 bytes
        // for 256 characters.
        widths[c] = static_cast<int8_t>(in.ReadU8());
        in.Skip(1);
    }
    // One check after the loop covers all reads. The widths are gathered in a local array, so a
    // short file leaves the member untouched.
    if (in.Failed()) {
        LogError("CBitmapFont::Create(): Metrics file " + metrics + " holds fewer than 512 bytes");
        return false;
    }
    std::memcpy(m_nWidths, widths, sizeof widths);
    return true;
}

void CBitmapFont::BuildQuads()
{
    // At the default size of 0.2 a cell is 12.8 wide and, with the aspect of 4/3, about 17.07
    // high. The sx and sy of a write are applied later, by the view matrix.
    const float w = 64.0f * m_fDefaultSize, h = w * m_fAspect;
    std::vector<tVector3> positions(4 * kCharacters);
    std::vector<float> coords(8 * kCharacters);
    for (unsigned c = 0; c < kCharacters; ++c) {
        tVector3* p = &positions[4 * c];
        p[0] = {0.0f, h, 0.0f};
        p[1] = {w, h, 0.0f};
        p[2] = {0.0f, 0.0f, 0.0f};
        p[3] = {w, 0.0f, 0.0f};
        // Character 65 lies in column 1, row 4: u runs from 0.0625 to 0.125, mirrored to 0.9375
        // and 0.875 when flipped, and v from 0.75 down to 0.6875, as row 0 is at the top.
        const float column = static_cast<float>(c % 16), row = static_cast<float>(c / 16);
        float left = column / 16.0f, right = (column + 1.0f) / 16.0f;
        if (m_bFlipped) {
            left = 1.0f - left;
            right = 1.0f - right;
        }
        const float top = 1.0f - row / 16.0f, bottom = 1.0f - (row + 1.0f) / 16.0f;
        const float uv[8] = {left, top, right, top, left, bottom, right, bottom};
        std::memcpy(&coords[8 * c], uv, sizeof uv);
    }
    m_pVertexBuffer->SetPositions(positions.data());
    m_pVertexBuffer->SetTexCoords(0, coords.data());
    m_pVertexBuffer->Update();
}

void CBitmapFont::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    if (m_pTexture != nullptr) {
        m_pTexture->Destroy();
        memory->DeleteObject(m_pTexture);
    }
    if (m_pVertexBuffer != nullptr) {
        m_pVertexBuffer->Destroy();
        memory->DeleteObject(m_pVertexBuffer);
    }
}

void CBitmapFont::Begin(const tMatrix4x4* projection) const
{
    if (m_pRenderer == nullptr)
        return;
    m_pRenderer->SetAlphaState(BlendingState(), false);
    if (projection != nullptr)
        m_pRenderer->SetMatrix(MATRIX_PROJECTION, *projection);
    m_pRenderer->SetTexture(0, m_pTexture);
}

void CBitmapFont::End() const
{
    if (m_pRenderer == nullptr)
        return;
    // WriteCharacter leaves its scale and position in the view matrix.
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    m_pRenderer->DisableTexture(0);
    m_pRenderer->SetAlphaState(CAlphaState(), false);
}

void CBitmapFont::WriteCharacter(char c, float x, float y, float sx, float sy) const
{
    if (m_pRenderer == nullptr || m_pVertexBuffer == nullptr)
        return;
    // Elements 0 and 5 scale x and y, 12 and 13 move the quad; the others keep the renderer's
    // current values.
    tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
    view[0] = sx;
    view[5] = sy;
    view[12] = x;
    view[13] = y;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    // The cast keeps characters above 127 from becoming negative indices. Character 65 starts at
    // vertex 260 and is drawn as 260, 262, 261, 263: top left, bottom left, top right, bottom
    // right.
    const unsigned first = 4u * static_cast<unsigned char>(c);
    const unsigned strip[4] = {first, first + 2, first + 1, first + 3};
    m_pRenderer->DrawIndexedArray(strip, m_pVertexBuffer, PRIMITIVE_TRIANGLE_STRIP, 4);
}

// Measures one line, up to a newline or the end, in unscaled widths. Widths are signed, so a
// negative sum is returned as 0. The text must not be null.
unsigned CBitmapFont::GetXMargin(const char* text) const
{
    int sum = 0;
    for (; *text != '\0' && *text != kNewline; ++text)
        sum += m_nWidths[static_cast<unsigned char>(*text)];
    return sum > 0 ? static_cast<unsigned>(sum) : 0u;
}

float CBitmapFont::LineStart(const char* line, float x, bool centred, float k) const
{
    if (centred)
        return x - static_cast<float>(GetXMargin(line)) * k * 0.5f;
    // A cell is 64 * k wide and is drawn from its left edge, so starting half a cell early puts
    // the centre of the first cell half a character width to the right of x.
    return x - 32.0f * k;
}

int CBitmapFont::WriteString(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g,
                             float b, float a, unsigned wrapWidth) const
{
    if (text == nullptr || m_pRenderer == nullptr)
        return 0;
    // A quick estimate in unscaled widths: if 'n' is 30 wide, 40 characters give 1200, which
    // exceeds a wrapWidth of 800 less an x of 100, so the text is wrapped. Text that passes counts
    // as 1 line, even with newlines in it.
    if (wrapWidth != 0 && static_cast<float>(m_nWidths[kWrapProbe]) * static_cast<float>(std::strlen(text)) >
                              static_cast<float>(wrapWidth) - x)
        return WriteWrapped(text, x, y, centred, sx, sy, r, g, b, a, wrapWidth);
    WriteLine(text, x, y, centred, sx, sy, r, g, b, a);
    return 1;
}

int CBitmapFont::WriteWrapped(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g,
                              float b, float a, unsigned wrapWidth) const
{
    const float h = sy * m_fAspect * m_fDefaultSize * 64.0f;
    // A limit of 0 or less gives one character a line; the buffer bound holds either way.
    const int limit = static_cast<int>(static_cast<float>(wrapWidth) - x);
    char line[kMaxCharacters];
    int lines = 0;
    size_t i = 0;
    while (text[i] != '\0') {
        // Spaces at the start of a line are dropped, so a cut before a space does not indent the
        // next line.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t length = 0;
        int sum = 0;
        while (text[i] != '\0' && length < kMaxCharacters - 1) {
            const char c = text[i++];
            // The newline is consumed but not stored, so two in a row give an empty line that
            // still counts.
            if (c == kNewline)
                break;
            line[length++] = c;
            sum += m_nWidths[static_cast<unsigned char>(c)];
            // Tested after the character is stored, so the one that reaches the limit stays on the
            // line: with a limit of 100 and widths of 30, a line holds 4 characters. Words may be
            // split.
            if (sum >= limit)
                break;
        }
        line[length] = '\0';
        WriteLine(line, x, y - h * static_cast<float>(lines), centred, sx, sy, r, g, b, a);
        ++lines;
    }
    return lines;
}

void CBitmapFont::WriteLine(const char* text, float x, float y, bool centred, float sx, float sy, float r, float g,
                            float b, float a) const
{
    const float k = sx * m_fDefaultSize;
    const float h = sy * m_fAspect * m_fDefaultSize * 64.0f;
    CTextureState texture;
    texture.SetApplyMode(5);
    m_pRenderer->SetTextureState(0, texture, false);
    CTextureCombineState combine;
    // The colour reaches the glyphs through the combine state, since the vertices carry only
    // positions and texture coordinates.
    combine.SetBlendColor(r, g, b, a);
    combine.SetSrc0RGB(2);
    combine.SetSrc1RGB(0);
    combine.SetSrc0Alpha(2);
    combine.SetSrc1Alpha(0);
    combine.SetOp0RGB(0);
    combine.SetOp1RGB(0);
    m_pRenderer->SetTextureCombineState(0, combine, false);

    float cursorX = LineStart(text, x, centred, k), cursorY = y;
    for (unsigned n = 0; n < kMaxCharacters && text[n] != '\0'; ++n) {
        const char c = text[n];
        // Half the width is advanced before the glyph and half after it: width 40 at k 0.2 draws
        // at cursor + 4 and moves the cursor on by 8.
        const float half = static_cast<float>(m_nWidths[static_cast<unsigned char>(c)]) * k * 0.5f;
        const float glyphX = cursorX + half;
        WriteCharacter(c, glyphX, cursorY, sx, sy);
        if (c == kNewline) {
            // The start is worked out again from the text after the newline, so each line is
            // centred by its own width.
            cursorX = LineStart(text + n + 1, x, centred, k);
            cursorY -= h;
        } else {
            cursorX = glyphX + half;
        }
    }
    // Default states are put back so that later drawing on unit 0 does not inherit the text
    // colour.
    m_pRenderer->SetTextureCombineState(0, CTextureCombineState(), false);
    m_pRenderer->SetTextureState(0, CTextureState(), false);
}

// Fills four corners, top left, top right, bottom left, bottom right, so the array must hold 4.
// Null text is measured as one empty line.
float CBitmapFont::GetArea(tVector3* corners, const char* text, float sx, float sy) const
{
    const float h = sy * m_fAspect * m_fDefaultSize * 64.0f;
    const float scale = sx * m_fDefaultSize;
    unsigned newlines = 0;
    float widest = 0.0f, current = 0.0f;
    for (unsigned n = 0; text != nullptr && n < kMaxCharacters && text[n] != '\0'; ++n) {
        if (text[n] == kNewline) {
            widest = newlines == 0 || current > widest ? current : widest;
            ++newlines;
            current = 0.0f;
        } else {
            current += static_cast<float>(m_nWidths[static_cast<unsigned char>(text[n])]) * scale;
        }
    }
    // The last line has no newline to close it, so it is compared here.
    widest = newlines == 0 || current > widest ? current : widest;
    const float height = h * static_cast<float>(1 + newlines);
    const float right = widest + static_cast<float>(m_nWidths[0]) * scale * 0.5f;
    corners[0] = {0.0f, height, 0.0f};
    corners[1] = {right, height, 0.0f};
    corners[2] = {0.0f, 0.0f, 0.0f};
    corners[3] = {right, 0.0f, 0.0f};
    // Returns the drop from the first line to the last, not the height: two lines of height 10
    // give a box of 20 and return 10.
    return h * static_cast<float>(newlines);
}
