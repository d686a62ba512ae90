#pragma once
// The intro's rolling story: the lines of a text file under "Resources/Scripts/Scroll/",
// moved upward at a fixed speed and drawn only inside a band of the screen.

#include "CResourceBucket.h"

#include <string>
#include <vector>

class IPainter;
class CFontResource;

class CScrollingFont {
public:
    CScrollingFont();
    ~CScrollingFont();
    // The bucket holds the font and the lines are owned; nothing copies a scroller.
    CScrollingFont(const CScrollingFont&) = delete;
    CScrollingFont& operator=(const CScrollingFont&) = delete;

    // spacing is divided by scale; top and bottom bound the band in which lines show.
    // A missing text file gives no lines, and Draw then draws nothing.
    void Create(const char* fontFile, const char* textFile, float alpha, float red, float green, float blue,
                float speed, float x, float spacing, float scale, float top, float bottom);
    void Update(float dt);
    void Draw();
    void Destroy();

    float GetScrollOffset() const { return m_fScrollOffset; }
    float GetLineSpacing() const { return m_fLineSpacing; }
    const std::vector<std::string>& GetLines() const { return m_Lines; }

private:
    void ReadLines(const char* textFile);

    IPainter* m_pRenderer;
    CResourceBucket m_Bucket;
    float m_fScrollOffset;
    float m_fLineSpacing;
    std::vector<std::string> m_Lines;
    float m_fScale;
    const CFontResource* m_pFont;
    float m_fTop;
    float m_fBottom;
    float m_fX;
    float m_fSpeed;
    float m_fAlpha;
    float m_fRed;
    float m_fGreen;
    float m_fBlue;
};
