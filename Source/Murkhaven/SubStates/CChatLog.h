#pragma once
// The chat lines of a sub-state: each line lives 20 seconds and is drawn under the
// chat input line, oldest first, until the screen's bottom.

#include "CResourceBucket.h"

#include <string>
#include <vector>

class CBitmapFont;

class CChatLog {
public:
    static constexpr float kLineLife = 20.0f;
    static constexpr int kMaxLineChars = 254;
    static constexpr float kLineStep = 3.0f;
    static constexpr float kLastLineHeight = 100.0f;

    CChatLog();
    ~CChatLog();
    CChatLog(const CChatLog&) = delete;
    CChatLog& operator=(const CChatLog&) = delete;

    // Loads the font "Arial.dds".
    void Init();
    // Appends a line of at most 254 characters; a null text is ignored.
    void AddLine(const char* text);
    // Ages the lines by the frame time.
    void Update();
    // Ages every line; those that reach 20 seconds go.
    void Age(float seconds);
    // The title at (x, y), then the lines 3 units apart below it, stopping after the
    // first line placed at 100 or lower on the screen.
    void Draw(float x, float y, const char* title) const;
    // How many lines Draw writes below a title at y.
    int CountDrawnLines(float y) const;

    size_t GetLineCount() const { return m_Lines.size(); }
    const std::string& GetLine(size_t index) const { return m_Lines[index].m_Text; }

private:
    struct tLine {
        float m_fAge;
        std::string m_Text;
    };

    CResourceBucket m_Bucket;
    std::vector<tLine> m_Lines;
    const CBitmapFont* m_pFont;
};
