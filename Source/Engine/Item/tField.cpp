/*
 * A new row holds roll 0 alone, and destroying a row frees no mods.
 */
#include "tField.h"

tField::tField() : m_nMinRoll(0), m_nMaxRoll(0) {}

tField::~tField() = default;
