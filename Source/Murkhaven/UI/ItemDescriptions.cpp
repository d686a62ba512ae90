/*
 * Turns item values and plain texts into groups of labels. Each builder makes a group, adds labels
 * in the group's own space with y growing upwards, and stores the group in *out as its last step,
 * so a call that stops early leaves *out untouched. Armour, accessories and helmets share one
 * two-line layout, while a weapon's layout grows with its prefix and suffix. Item codes pick their
 * wording by their distance from the first code of a range.
 */
#include "ItemDescriptions.h"

#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CUIGroup.h"
#include "CUILabel.h"
#include "CWeapon.h"
#include "core/MemManager.h"

#include <cstdio>

namespace {

const float kNameScale = 0.15f;
const float kPropertyScale = 0.11f;
const float kGroupIndent = 1.2f;

// A description line: the formats stay far inside it for the values items carry, and
// snprintf cuts whatever does not fit.
struct tLine {
    char text[64];
};

CUIGroup* MakeGroup(float x, float width, float y, float height)
{
    CUIGroup* group = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(group, 1);
    // Both edges move by the indent, so the width stays the same: x 10 and width 30 give 11.2 to
    // 41.2.
    group->SetRect({x + kGroupIndent, y, 0}, {x + width + kGroupIndent, y + height, 0});
    return group;
}

// The box is relative to the group. The text often lies in a temporary tLine, which lasts just
// until the calling statement ends.
void AddLabel(CUIGroup* group, float x0, float y0, float x1, float y1, const char* text, const IResource* font,
              float scale)
{
    CUILabel* label = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(label, 1);
    label->Init({x0, y0, 0}, {x1, y1, 0}, text, font);
    label->SetScale(scale);
    group->AddChild(label);
}

// Formats with a single number are fine here: snprintf ignores the surplus argument b.
tLine Format(const char* format, int a, int b = 0)
{
    tLine line;
    std::snprintf(line.text, sizeof line.text, format, a, b);
    return line;
}

tLine Name(const char* name)
{
    tLine line;
    // The name is an argument and not the format, so a percent sign in it is printed as it stands.
    // A null name gives an empty line.
    std::snprintf(line.text, sizeof line.text, "%s", name ? name : "");
    return line;
}

// The elemental and health texts that accessories (71 to 75) and helmets (81 to 85)
// share; empty for any other code.
tLine BonusLine(int code, int first, int modifier)
{
    static const char* const kFormats[] = {"+%d%% Fire Resist", "+%d%% Ice Resist", "+%d%% Light Resist",
                                           "+%d%% Dark Resist", "+%d Max Health"};
    // Code 73 with first 71 gives index 2, so a modifier of 10 reads "+10% Light Resist".
    const int i = code - first;
    return i >= 0 && i < 5 ? Format(kFormats[i], modifier) : Name("");
}

tLine ArmorLine(const CArmor& armor)
{
    static const char* const kFormats[] = {"Armor: %d  +%d%% Fire Resist", "Armor: %d  +%d%% Ice Resist",
                                           "Armor: %d  +%d%% Light Resist", "Armor: %d  +%d%% Dark Resist",
                                           "Armor: %d  +%d Max Health"};
    // Suffixes 61 to 65 have a bonus text: 62 with armor class 12 and modifier 5 gives "Armor: 12
    // +5% Ice Resist". Other codes show the armor class alone.
    const int i = armor.GetSuffix() - 61;
    if (i >= 0 && i < 5)
        return Format(kFormats[i], armor.GetArmorClass(), armor.GetSuffixMod());
    return Format("Armor: %d ", armor.GetArmorClass());
}

// A prefix names the element the weapon is strong against; any other code gets an
// empty line.
tLine PrefixLine(const CWeapon& weapon)
{
    static const char* const kFormats[] = {"%d%% more damage vs Ice", "%d%% more damage vs Fire",
                                           "%d%% more damage vs Dark", "%d%% more damage vs Light"};
    // Prefixes 45 to 48 are known: 46 with strength 20 gives "20% more damage vs Fire".
    const int i = weapon.GetPrefix() - 45;
    return i >= 0 && i < 4 ? Format(kFormats[i], weapon.GetPrefixStrength()) : Name("");
}

// Null for an unknown code tells the caller to make no label, unlike PrefixLine, which returns an
// empty line.
const char* SuffixText(int code)
{
    switch (code) {
    case 52: return "Steals health on hit";
    case 53: return "Bonus damage on hit";
    case 54: return "Stuns on hit";
    default: return nullptr;
    }
}

// Name over one property line, for armour, accessories and helmets.
void BuildTwoLines(CUIGroup** out, const char* name, const tLine& property, float x, float width, float y,
                   float height, const IResource* font)
{
    CUIGroup* group = MakeGroup(x, width, y, height);
    AddLabel(group, 0, height / 2, width, height, Name(name).text, font, kNameScale);
    // The property line sits 0.2 above the lower half: with height 4 it spans 0.2 to 2.2 and the
    // name 2 to 4.
    AddLabel(group, 0, 0.2f, width, height / 2 + 0.2f, property.text, font, kPropertyScale);
    *out = group;
}

}  // namespace

void BuildItemPanel(CUIGroup** out, const char* topText, const char* bottomText, float x, float width, float y,
                    float height, const IResource* font, float bottomScale, float topScale)
{
    // Checked before anything is allocated, since a group without a place to go would have no
    // owner.
    if (out == nullptr)
        return;
    CUIGroup* group = MakeGroup(x, width, y, height);
    if (topText != nullptr)
        AddLabel(group, 0, height / 2, width, height, topText, font, topScale);
    if (bottomText != nullptr)
        AddLabel(group, 0, 0, width, height / 2, bottomText, font, bottomScale);
    *out = group;
}

void BuildDonePanel(CUIGroup** out, float x, float width, float y, float height, const IResource* font)
{
    // The blank is not null, so the entry still gets a bottom label.
    BuildItemPanel(out, "Done", " ", x, width, y, height, font, kNameScale, kNameScale);
}

void BuildWeaponDescription(CUIGroup** out, const CWeapon* weapon, float x, float width, float y, float height,
                            const IResource* font)
{
    if (out == nullptr || weapon == nullptr)
        return;
    // Worked example with height 5 and both prefix and suffix: line is 2, extra 4 and top 9. The
    // name spans 6.6 to 8.6, the damage 4.6 to 6.6, the prefix 2.6 to 4.6 and the suffix 0.6 to
    // 2.6. Without the two extra lines top is 5 and the damage line ends at the same 0.6.
    const float line = height * 0.5f - 0.5f;
    const bool prefix = weapon->GetPrefix() != 0, suffix = weapon->GetSuffix() != 0;
    const float extra = (prefix ? line : 0.0f) + (suffix ? line : 0.0f);
    const float top = height + extra;
    CUIGroup* group = MakeGroup(x, width, y, top);
    AddLabel(group, 0, top - line - 0.4f, width, top - 0.4f, Name(weapon->GetName()).text, font, kNameScale);
    tLine damage;
    std::snprintf(damage.text, sizeof damage.text, "Damage: %d-%d Speed: %.2f", weapon->GetMinDamage(),
                  weapon->GetMaxDamage(), static_cast<double>(weapon->GetAttackSpeed()));
    AddLabel(group, 0, top - 2 * line - 0.4f, width, top - line - 0.4f, damage.text, font, kPropertyScale);
    float lineTop = top - 2 * line - 0.4f;
    if (prefix) {
        AddLabel(group, 0, lineTop - line, width, lineTop, PrefixLine(*weapon).text, font, kPropertyScale);
        // Moves down only after a prefix, so a suffix on its own takes the place right under the
        // damage line.
        lineTop -= line;
    }
    // The height was reserved for any nonzero suffix, so a code without a text leaves its line
    // blank.
    if (suffix)
        if (const char* text = SuffixText(weapon->GetSuffix()))
            AddLabel(group, 0, lineTop - line, width, lineTop, text, font, kPropertyScale);
    *out = group;
}

void BuildArmorDescription(CUIGroup** out, const CArmor* armor, float x, float width, float y, float height,
                           const IResource* font)
{
    if (out != nullptr && armor != nullptr)
        BuildTwoLines(out, armor->GetName(), ArmorLine(*armor), x, width, y, height, font);
}

void BuildAccessoryDescription(CUIGroup** out, const CAccessory* accessory, float x, float width, float y,
                               float height, const IResource* font)
{
    if (out != nullptr && accessory != nullptr)
        BuildTwoLines(out, accessory->GetName(), BonusLine(accessory->GetSuffix(), 71, accessory->GetSuffixMod()), x,
                      width, y, height, font);
}

void BuildHelmetDescription(CUIGroup** out, const CHelmet* helmet, float x, float width, float y, float height,
                            const IResource* font)
{
    if (out != nullptr && helmet != nullptr)
        BuildTwoLines(out, helmet->GetName(), BonusLine(helmet->GetSuffix(), 81, helmet->GetSuffixMod()), x, width,
                      y, height, font);
}
