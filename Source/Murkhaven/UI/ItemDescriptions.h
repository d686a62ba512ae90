#pragma once
// The entries the lobby and the shop put into their list windows and panels: a
// two-line panel for any two texts, the "Done" entry, and one description per item
// kind with the item's name over its properties in words. Each builds a new group
// (a memory-manager object) of labels over the caller's box and hands it out; the
// caller gives it to a list window or a panel group, which then owns it.
//
// The group lies from (x + 1.2, y) to (x + width + 1.2, y + height), a weapon's taller
// by a line for each of prefix and suffix; its labels use the caller's font.

class CAccessory;
class CArmor;
class CHelmet;
class CUIGroup;
class CWeapon;
class IResource;

// A null text makes no label for its half (top over bottom).
void BuildItemPanel(CUIGroup** out, const char* topText, const char* bottomText, float x, float width, float y,
                    float height, const IResource* font, float bottomScale, float topScale);
void BuildDonePanel(CUIGroup** out, float x, float width, float y, float height, const IResource* font);

// A null item makes nothing and leaves *out as it was. Lines hold at most 63
// characters; a longer name is cut.
void BuildWeaponDescription(CUIGroup** out, const CWeapon* weapon, float x, float width, float y, float height,
                            const IResource* font);
void BuildArmorDescription(CUIGroup** out, const CArmor* armor, float x, float width, float y, float height,
                           const IResource* font);
void BuildAccessoryDescription(CUIGroup** out, const CAccessory* accessory, float x, float width, float y,
                               float height, const IResource* font);
void BuildHelmetDescription(CUIGroup** out, const CHelmet* helmet, float x, float width, float y, float height,
                            const IResource* font);
