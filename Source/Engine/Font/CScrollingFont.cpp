/*
 * Reads a text file into lines, then draws them as a column that climbs as Update adds to a single
 * offset. Create loads the font and the lines and must come first; Update and Draw then share the
 * offset, and Draw picks the lines that fall inside the band.
 */
#include "CScrollingFont.h"

#include "CFontResource.h"
#include "CRendererFactory.h"
#include "FileSystem.h"

#include <cstdio>

namespace {

// A line of the story holds at most this many characters.
const size_t kMaxLineLength = 254;

// One line without its end (a "\n", or the "\r\n" of a file written on Windows); false
// at the end of the file.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    // c is an int so that EOF stays distinct from a byte of value 255.
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // A last line without a newline still counts; only end of file with nothing read stops the
    // caller.
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

}  // namespace

CScrollingFont::CScrollingFont()
    : m_pRenderer(nullptr), m_fScrollOffset(0.0f), m_fLineSpacing(0.0f), m_fScale(0.0f), m_pFont(nullptr),
      m_fTop(0.0f), m_fBottom(0.0f), m_fX(0.0f), m_fSpeed(0.0f), m_fAlpha(0.0f), m_fRed(0.0f), m_fGreen(0.0f),
      m_fBlue(0.0f)
{
}

CScrollingFont::~CScrollingFont()
{
    Destroy();
}

void CScrollingFont::Create(const char* fontFile, const char* textFile, float alpha, float red, float green,
                            float blue, float speed, float x, float spacing, float scale, float top, float bottom)
{
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    m_pFont = static_cast<const CFontResource*>(m_Bucket.LoadResource(fontFile, RESOURCE_FONT));
    m_fLineSpacing = spacing / scale;
    m_fAlpha = alpha;
    m_fRed = red;
    m_fGreen = green;
    m_fBlue = blue;
    m_fSpeed = speed;
    m_fX = x;
    m_fScale = scale;
    m_fTop = top;
    m_fBottom = bottom;
    m_fScrollOffset = 0.0f;
    ReadLines(textFile);
}

void CScrollingFont::ReadLines(const char* textFile)
{
    m_Lines.clear();
    const std::string path = std::string("Resources/Scripts/Scroll/") + (textFile ? textFile : "");
    FILE* file = PYX::OpenFile(path.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string line;
    while (ReadLine(file, line)) {
        if (line.size() > kMaxLineLength)
            line.resize(kMaxLineLength);
        m_Lines.push_back(line);
    }
    std::fclose(file);
}

void CScrollingFont::Update(float dt)
{
    m_fScrollOffset += dt * m_fSpeed;
}

void CScrollingFont::Draw()
{
    const CBitmapFont* font = m_pFont ? m_pFont->GetFont() : nullptr;
    bool anyText = false;
    // A file of nothing but blank lines is treated like an empty one; this also makes
    // m_Lines.front() below valid.
    for (const std::string& line : m_Lines)
        anyText = anyText || !line.empty();
    if (font == nullptr || !anyText)
        return;
    tVector3 corners[4];
    font->GetArea(corners, m_Lines.front().c_str(), m_fScale, m_fScale);
    const float h = corners[0].y;
    font->Begin(nullptr);
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        const float y = m_fScrollOffset - static_cast<float>(i) * m_fLineSpacing + h;
        if (y > m_fTop)
            continue;
        // With a positive spacing y falls as i grows, so every later line is below the band too.
        if (y < m_fBottom - h)
            break;
        font->WriteString(m_Lines[i].c_str(), m_fX, y, false, m_fScale, m_fScale, m_fRed, m_fGreen, m_fBlue, m_fAlpha,
                          0);
    }
    font->End();
}

void CScrollingFont::Destroy()
{
    m_Lines.clear();
    // m_pFont came from this bucket, so it is cleared along with it.
    m_Bucket.Destroy();
    m_pFont = nullptr;
}
