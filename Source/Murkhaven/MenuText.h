#pragma once
// Texts that the menus draw beside their labels: the menu font at scale 0.3 in the
// menus' brown (0.6, 0.45, 0.2, 1), not centred.

#include <string>

class CBitmapFont;

void WriteMenuText(const CBitmapFont* font, const char* text, float x, float y, float scale = 0.3f);
// "%f" cut one digit after the decimal point: 75.0 shows as "75.0".
std::string FormatLocation(float value);
