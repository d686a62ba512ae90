/*
 * Keeps recent chat lines with their ages and writes them below a title. New lines join at the
 * end, so the oldest stand first, and Update drops those whose time is up.
 */
#include "CChatLog.h"

#include "CBitmapFont.h"
#include "CFontResource.h"
#include "CTimer.h"
#include "ResourceTypes.h"

#include <algorithm>

namespace {

constexpr float kTextScale = 0.2f;

}  // namespace

CChatLog::CChatLog() : m_pFont(nullptr) {}

CChatLog::~CChatLog() { m_Bucket.Destroy(); }

void CChatLog::Init()
{
    // The font belongs to the bucket, which the destructor empties; m_pFont only borrows it.
    // Without a font Draw writes nothing.
    const auto* font = static_cast<const CFontResource*>(m_Bucket.LoadResource("Arial.dds", RESOURCE_FONT));
    m_pFont = font != nullptr ? font->GetFont() : nullptr;
}

void CChatLog::AddLine(const char* text)
{
    if (text == nullptr)
        return;
    std::string line(text);
    if (line.size() > kMaxLineChars)
        line.resize(kMaxLineChars);
    m_Lines.push_back(tLine{0.0f, line});
}

void CChatLog::Update() { Age(CTimer::GetInstance()->GetTimeSinceLast()); }

void CChatLog::Age(float seconds)
{
    for (tLine& line : m_Lines)
        line.m_fAge += seconds;
    m_Lines.erase(std::remove_if(m_Lines.begin(), m_Lines.end(),
                                 [](const tLine& line) { return line.m_fAge >= kLineLife; }),
                  m_Lines.end());
}

// The line that reaches the limit is still counted. From y = 80 the lines stand at 83, 86, 89, 92,
// 95, 98 and 101, so seven are drawn.
int CChatLog::CountDrawnLines(float y) const
{
    int drawn = 0;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        y += kLineStep;
        ++drawn;
        if (y >= kLastLineHeight)
            break;
    }
    return drawn;
}

void CChatLog::Draw(float x, float y, const char* title) const
{
    if (m_pFont == nullptr)
        return;
    m_pFont->Begin(nullptr);
    if (title != nullptr)
        m_pFont->WriteString(title, x, y, false, kTextScale, kTextScale, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    // The count is taken from the title's y before the loop moves it, using the same step.
    const int drawn = CountDrawnLines(y);
    for (int i = 0; i < drawn; ++i) {
        y += kLineStep;
        m_pFont->WriteString(m_Lines[static_cast<size_t>(i)].m_Text.c_str(), x, y, false, kTextScale, kTextScale, 1.0f,
                             1.0f, 1.0f, 1.0f, 0);
    }
    m_pFont->End();
}
