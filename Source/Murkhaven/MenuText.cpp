/*
 * Draws menu text in one fixed colour and shortens floats for display.
 */
#include "MenuText.h"

#include "CBitmapFont.h"

#include <cstdio>
#include <cstring>

void WriteMenuText(const CBitmapFont* font, const char* text, float x, float y, float scale)
{
    if (font != nullptr)
        font->WriteString(text, x, y, false, scale, scale, 0.6f, 0.45f, 0.2f, 1.0f, 0);
}

std::string FormatLocation(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    const char* point = std::strchr(text, '.');
    // Cuts without rounding: 2.75 prints as "2.750000", the point is at 1, and ending at index 3
    // leaves "2.7".
    if (point != nullptr && point - text < 13)
        text[point - text + 2] = '\0';
    return text;
}
