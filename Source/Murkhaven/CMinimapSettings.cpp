/*
 * Holds the minimap values, steps them within fixed bounds and moves them to and from a small
 * binary file. Load and Encode go through the fields in the same order, so a change to one needs
 * the same change in the other. Save writes only the file; a minimap on screen follows when the
 * caller then calls ReloadLiveMinimap, which goes through a replaceable function pointer.
 */
#include "CMinimapSettings.h"

#include "AtomicFile.h"
#include "CBinaryReader.h"
#include "CBinaryWriter.h"
#include "CMinimap.h"
#include "FileSystem.h"
#include "StringCompare.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The level's minimap, while one exists, rereads the file the editors saved.
void ReloadMinimapIfShowing(const char* path)
{
    if (CMinimap::HasInstance())
        CMinimap::GetInstance()->LoadConfig(path);
}

// Left keeps the lower bound and Right the upper one: a value read from the file
// outside the bounds moves towards them one step at a time from the other side.
template <typename T>
T Step(T value, T step, int dir, T low, T high)
{
    // A dir of 0 steps up like +1. With step 2.5 and upper bound 25, Right takes 24 to min(25,
    // 26.5) = 25, while a 30 from the file drops to 25 at once on Right but to 27.5 on Left.
    return dir < 0 ? std::max(low, value - step) : std::min(high, value + step);
}

}  // namespace

CMinimapSettings::tLiveReload CMinimapSettings::m_pLiveReload = ReloadMinimapIfShowing;

void CMinimapSettings::ReloadLiveMinimap(const char* path)
{
    if (m_pLiveReload != nullptr)
        m_pLiveReload(path);
}

void CMinimapSettings::SetDefaults()
{
    m_Location[0] = 75.0f;
    m_Location[1] = 60.0f;
    m_Location[2] = 0.0f;
    m_fSize = 10.0f;
    m_nZoom = 10;
    m_bEnabled = true;
}

bool CMinimapSettings::Load(const char* path)
{
    std::vector<unsigned char> bytes;
    // Four floats, an int32 and a byte make 16 + 4 + 1 = 21 bytes.
    if (!PYX::ReadWholeFile(path, bytes) || bytes.size() != kFileSize)
        return false;
    PYX::CBinaryReader reader(bytes.data(), bytes.size(), path);
    float values[4];
    for (float& value : values)
        value = reader.ReadFloat();
    const int32_t zoom = reader.ReadS32();
    const uint8_t enabled = reader.ReadU8();
    // Everything sits in locals until this check has passed, so a rejected file cannot leave the
    // members half changed.
    if (reader.Failed() || !std::all_of(values, values + 4, [](float v) { return std::isfinite(v); }))
        return false;
    std::copy(values, values + 3, m_Location);
    m_fSize = values[3];
    m_nZoom = zoom;
    m_bEnabled = enabled != 0;
    return true;
}

std::vector<unsigned char> CMinimapSettings::Encode() const
{
    PYX::CBinaryWriter writer;
    for (float value : m_Location)
        writer.WriteFloat(value);
    writer.WriteFloat(m_fSize);
    writer.WriteS32(m_nZoom);
    writer.WriteU8(m_bEnabled ? 1 : 0);
    return writer.GetData();
}

bool CMinimapSettings::Save(const char* path) const
{
    const std::vector<unsigned char> bytes = Encode();
    // Building the string from the iterator range keeps zero bytes, which a C string would end at.
    return PYX::WriteFileAtomically(PYX::ResolvePath(path), std::string(bytes.begin(), bytes.end()));
}

bool CMinimapSettings::StepByLabel(const char* label, int dir)
{
    const auto is = [label](const char* text) { return label != nullptr && PYX::StrICmp(label, text) == 0; };
    // Left and Right both flip this value, so dir is ignored here.
    if (is("Enabled"))
        ToggleEnabled();
    else if (is("Size"))
        StepSize(dir);
    else if (is("Zoom"))
        StepZoom(dir);
    else if (is("Location X"))
        StepLocationX(dir);
    else if (is("Location Y"))
        StepLocationY(dir);
    else
        return false;
    return true;
}

void CMinimapSettings::StepSize(int dir)
{
    m_fSize = Step(m_fSize, 2.5f, dir, 2.5f, 25.0f);
}

void CMinimapSettings::StepZoom(int dir)
{
    m_nZoom = Step<int32_t>(m_nZoom, 2, dir, 2, 20);
}

void CMinimapSettings::StepLocationX(int dir)
{
    m_Location[0] = Step(m_Location[0], 2.5f, dir, 2.5f, 97.5f);
}

void CMinimapSettings::StepLocationY(int dir)
{
    m_Location[1] = Step(m_Location[1], 2.5f, dir, 2.5f, 72.5f);
}
