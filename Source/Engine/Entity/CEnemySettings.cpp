/*
 * Reads an enemy definition through the base loader, then keeps the two lines the base hands back:
 * the element bits, reduced to a single element, and the script name.
 */
#include "CEnemySettings.h"

#include <cstring>

CEnemySettings::CEnemySettings() : m_nElement(ELEMENT_NONE)
{
    std::memset(m_szScriptFilename, 0, sizeof m_szScriptFilename);
}

CEnemySettings::~CEnemySettings() = default;

bool CEnemySettings::Init(const char* path)
{
    return LoadEnemy(path);
}

bool CEnemySettings::LoadEnemy(const char* path)
{
    tEnemyLines lines;
    // The result is only passed on: the element and script are set even when the load reports
    // failure.
    const bool valid = Load(path, &lines);
    m_nElement = ElementFromBits(lines.elementBits);
    std::memset(m_szScriptFilename, 0, sizeof m_szScriptFilename);
    // At most 255 characters are copied, so the last zero from the memset ends the string.
    std::strncpy(m_szScriptFilename, lines.script.c_str(), sizeof m_szScriptFilename - 1);
    return valid;
}

ElementType CEnemySettings::ElementFromBits(int bits)
{
    // The first match wins: bits 5 (4 + 1) give dark, not fire.
    if (bits & 4)
        return ELEMENT_DARK;
    if (bits & 8)
        return ELEMENT_LIGHT;
    if (bits & 1)
        return ELEMENT_FIRE;
    if (bits & 2)
        return ELEMENT_ICE;
    return ELEMENT_NONE;
}
