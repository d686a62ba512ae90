/*
 * Turns the bytes of one effect file into the fields of a setting, and copies or clears such
 * settings. Load reads the whole file into memory, then takes the fields off a reader one after
 * another in the fixed order of the file, which is not the order of the members. Errors are not
 * checked read by read but once at the end, and a bad file leaves the setting cleared. A new field
 * has to be added to Load, CopyFrom and Clear alike.
 */
#include "CEffectSetting.h"

#include "CBinaryReader.h"
#include "FileSystem.h"
#include "core/CException.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The file stores each flag as one character that converts as atoi would: "1" to
// "9" are true, "0" and anything else false.
bool ReadFlag(PYX::CBinaryReader& reader)
{
    const uint8_t c = reader.ReadU8();
    return c >= '1' && c <= '9';
}

tVector3 ReadVector(PYX::CBinaryReader& reader)
{
    tVector3 v;
    v.x = reader.ReadFloat();
    v.y = reader.ReadFloat();
    v.z = reader.ReadFloat();
    return v;
}

tColorf ReadColor(PYX::CBinaryReader& reader)
{
    tColorf c;
    c.r = reader.ReadFloat();
    c.g = reader.ReadFloat();
    c.b = reader.ReadFloat();
    c.a = reader.ReadFloat();
    return c;
}

// A name must fit its field with the terminator.
bool ReadName(PYX::CBinaryReader& reader, char* field, unsigned size)
{
    // ReadString gets size - 1 as its limit, 99 for the 100 bytes of m_Name; the copy below has no
    // bound of its own and relies on it.
    const std::string text = reader.ReadString(size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    return !reader.Failed();
}

// Copies the string into a zero-filled field; it always keeps its terminator.
void CopyName(char* field, const char* source, size_t size)
{
    std::memset(field, 0, size);
    // A source with no terminator in its first size - 1 bytes is cut there, so the last byte of
    // the field stays zero.
    std::memcpy(field, source, strnlen(source, size - 1));
}

}  // namespace

CEffectSetting::CEffectSetting(const CEffectSetting& other)
{
    CopyFrom(other);
}

CEffectSetting& CEffectSetting::operator=(const CEffectSetting& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CEffectSetting::CopyFrom(const CEffectSetting& other)
{
    m_bAccelerate = other.m_bAccelerate;
    m_bOneShot = other.m_bOneShot;
    m_bDieWhenFaded = other.m_bDieWhenFaded;
    m_bAdditive = other.m_bAdditive;
    m_bDirectional = other.m_bDirectional;
    m_bRandomSpawnArea = other.m_bRandomSpawnArea;
    m_bWorldSpace = other.m_bWorldSpace;
    CopyName(m_Name, other.m_Name, sizeof m_Name);
    CopyName(m_Texture, other.m_Texture, sizeof m_Texture);
    m_fSpawnHalfSize = other.m_fSpawnHalfSize;
    m_fLifeMin = other.m_fLifeMin;
    m_fLifeMax = other.m_fLifeMax;
    m_fBeginSize = other.m_fBeginSize;
    m_fEndSize = other.m_fEndSize;
    m_fSpeed = other.m_fSpeed;
    m_nEmissionRate = other.m_nEmissionRate;
    m_nMaxParticles = other.m_nMaxParticles;
    m_vAcceleration = other.m_vAcceleration;
    m_vVelocityMin = other.m_vVelocityMin;
    m_vVelocityMax = other.m_vVelocityMax;
    m_vEmitterOffset = other.m_vEmitterOffset;
    m_vEmitterRotation = other.m_vEmitterRotation;
    m_BeginColor = other.m_BeginColor;
    m_EndColor = other.m_EndColor;
}

void CEffectSetting::Clear()
{
    m_bAccelerate = m_bOneShot = m_bDieWhenFaded = m_bAdditive = false;
    m_bDirectional = m_bRandomSpawnArea = m_bWorldSpace = false;
    std::memset(m_Name, 0, sizeof m_Name);
    std::memset(m_Texture, 0, sizeof m_Texture);
    m_fSpawnHalfSize = m_fLifeMin = m_fLifeMax = m_fBeginSize = m_fEndSize = m_fSpeed = 0.0f;
    m_nEmissionRate = 0;
    m_nMaxParticles = 0;
    m_vAcceleration = m_vVelocityMin = m_vVelocityMax = tVector3();
    m_vEmitterOffset = m_vEmitterRotation = tVector3();
    m_BeginColor = m_EndColor = tColorf();
}

bool CEffectSetting::Load(const char* path)
{
    std::vector<unsigned char> data;
    if (path == nullptr || !PYX::ReadWholeFile(path, data))
        return false;
    PYX::CBinaryReader reader(data.data(), data.size(), path);
    bool named = ReadName(reader, m_Name, kNameSize);
    // After a bad first name the second is skipped and the later reads start at the wrong place.
    // Their values do not last, because named is then false and the setting is cleared below.
    named = named && ReadName(reader, m_Texture, kTextureSize);
    m_nMaxParticles = reader.ReadU32();
    m_vEmitterOffset = ReadVector(reader);
    m_vEmitterRotation = ReadVector(reader);
    m_BeginColor = ReadColor(reader);
    m_EndColor = ReadColor(reader);
    m_fLifeMin = reader.ReadFloat();
    m_fLifeMax = reader.ReadFloat();
    m_vVelocityMin = ReadVector(reader);
    m_vVelocityMax = ReadVector(reader);
    m_vAcceleration = ReadVector(reader);
    m_fBeginSize = reader.ReadFloat();
    m_fEndSize = reader.ReadFloat();
    m_bAccelerate = ReadFlag(reader);
    m_bOneShot = ReadFlag(reader);
    m_bDieWhenFaded = ReadFlag(reader);
    m_bDirectional = ReadFlag(reader);
    m_bAdditive = ReadFlag(reader);
    m_nEmissionRate = reader.ReadS32();
    m_bRandomSpawnArea = ReadFlag(reader);
    m_fSpawnHalfSize = reader.ReadFloat();
    m_bWorldSpace = ReadFlag(reader);
    m_fSpeed = reader.ReadFloat();
    if (!named || reader.Failed()) {
        // The members already hold values from the file by now, so a refusal has to wipe them.
        Clear();
        const std::string message = std::string("CEffectSetting::Load(): Invalid effect file ") + path;
        PYX::CException(message.c_str(), "CEffectSetting", __LINE__).Process();
        return false;
    }
    // A fade from alpha 1 to 0 sets the flag whatever the file says; an equal or rising alpha
    // keeps the file's value. The emitter looks at the flag only for one-shot effects.
    if (m_EndColor.a < m_BeginColor.a)
        m_bDieWhenFaded = true;
    return true;
}
