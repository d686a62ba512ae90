/*
 * Produces particle effect files and the small sprite textures they draw with, all encoded in
 * memory before SaveFile stores them. Burst, Fountain and WeaponTrail turn a few parameters into a
 * full tGenEffect, SampleEffects lists the results, and WriteEffect flattens each into an untagged
 * run of fields. The texture names in the effects have to agree with the files WriteEffects saves,
 * since nothing here checks them against each other.
 */
#include "Effects.h"

#include "CBinaryWriter.h"
#include "ModelWriter.h"

#include <cmath>
#include <vector>

namespace {

struct tV3 {
    float x, y, z;
};
struct tC4 {
    float r, g, b, a;
};

// Filled by position in the three preset functions, so a member added or moved here needs the same
// change in their initialiser lists, and in WriteEffect if the file is to carry it.
struct tGenEffect {
    const char* file;
    const char* texture;
    uint32_t maxParticles;
    tV3 offset;
    tV3 rotation;
    tC4 begin;
    tC4 end;
    float lifeMin, lifeMax;
    tV3 velocityMin, velocityMax;
    tV3 acceleration;
    float beginSize, endSize;
    // Flags hold the characters '0' and '1', not numbers; WriteEffect stores the character code,
    // so the byte on disk is 48 or 49.
    char accelerate, oneShot, dieWhenFaded, directional, additive;
    int32_t emissionRate;
    char randomSpawn;
    float spawnHalfSize;
    char worldSpace;
    float speed;
};

void WriteV3(PYX::CBinaryWriter& out, const tV3& v)
{
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
}

void WriteC4(PYX::CBinaryWriter& out, const tC4& c)
{
    out.WriteFloat(c.r);
    out.WriteFloat(c.g);
    out.WriteFloat(c.b);
    out.WriteFloat(c.a);
}

std::vector<unsigned char> WriteEffect(const tGenEffect& e)
{
    PYX::CBinaryWriter out;
    std::string name = e.file;
    // Cuts at the first dot: HitFlare.eft is stored as HitFlare. Without a dot, find returns npos
    // and the whole name is kept.
    name = name.substr(0, name.find('.'));
    out.WriteString(name);
    out.WriteString(e.texture);
    out.WriteU32(e.maxParticles);
    WriteV3(out, e.offset);
    WriteV3(out, e.rotation);
    WriteC4(out, e.begin);
    WriteC4(out, e.end);
    out.WriteFloat(e.lifeMin);
    out.WriteFloat(e.lifeMax);
    WriteV3(out, e.velocityMin);
    WriteV3(out, e.velocityMax);
    WriteV3(out, e.acceleration);
    out.WriteFloat(e.beginSize);
    out.WriteFloat(e.endSize);
    for (char flag : {e.accelerate, e.oneShot, e.dieWhenFaded, e.directional, e.additive})
        out.WriteU8(static_cast<uint8_t>(flag));
    out.WriteS32(e.emissionRate);
    out.WriteU8(static_cast<uint8_t>(e.randomSpawn));
    out.WriteFloat(e.spawnHalfSize);
    out.WriteU8(static_cast<uint8_t>(e.worldSpace));
    out.WriteFloat(e.speed);
    return out.GetData();
}

// A 32 x 32 uncompressed true-colour TGA with alpha: white fading out from the centre
// (soft), or a hard-edged disc.
std::vector<unsigned char> WriteSpriteTexture(bool soft)
{
    const int size = 32;
    PYX::CBinaryWriter out;
    const uint8_t header[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.WriteBytes(header, sizeof header);
    // The size, depth and alpha-bit fields bring the header to 12 + 2 + 2 + 1 + 1 = 18 bytes; the
    // pixels add 32 * 32 * 4 = 4096.
    out.WriteU16(size);
    out.WriteU16(size);
    out.WriteU8(32);
    out.WriteU8(8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps the pixel's centre into the range -1 to 1: x = 0 gives -0.96875 and x = 31
            // gives 0.96875, so the sprite is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / (size / 2.0f) - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / (size / 2.0f) - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Corner pixels lie beyond distance 1 (about 1.37), and without the clamp the squaring
            // below would turn their negative value into a visible alpha. Halfway out, 0.5 squared
            // gives 0.25, stored as 63.
            float alpha = soft ? std::fmax(0.0f, 1.0f - d) : (d < 0.8f ? 1.0f : 0.0f);
            alpha = soft ? alpha * alpha : alpha;
            const uint8_t bgra[4] = {255, 255, 255, static_cast<uint8_t>(alpha * 255.0f)};
            out.WriteBytes(bgra, 4);
        }
    return out.GetData();
}

const tV3 kZero = {0, 0, 0};

// A one-shot spray: each velocity component ranges from -speed to speed. The effect's own speed
// member stays at 1.
tGenEffect Burst(const char* file, const char* texture, tC4 begin, tC4 end, float speed, uint32_t count)
{
    return {file, texture, count, {0, 0.5f, 0}, kZero, begin, end, 0.3f, 0.6f, {-speed, -speed, -speed},
            {speed, speed, speed}, {0, -2.0f, 0}, 12.0f, 4.0f, '1', '1', '1', '0', '1', 40, '0', 0.0f, '0', 1.0f};
}

// Not a one-shot. The upward velocity ranges from half of rise to rise, so 2.0 gives 1.0 to 2.0,
// while the sideways drift stays within 0.2.
tGenEffect Fountain(const char* file, const char* texture, tC4 begin, tC4 end, float rise, uint32_t count,
                    float halfSize)
{
    return {file, texture, count, kZero, kZero, begin, end, 0.8f, 1.6f, {-0.2f, rise * 0.5f, -0.2f},
            {0.2f, rise, 0.2f}, kZero, 10.0f, 2.0f, '0', '0', '0', '0', '1', 1, '1', halfSize, '1', 1.0f};
}

// Shares Fountain's flags but fixes the texture, count and motion, so that weapon effects differ
// only in name and colour.
tGenEffect WeaponTrail(const char* file, tC4 begin, tC4 end)
{
    return {file, "Particles/spark.tga", 60, {0, 0.6f, 0}, kZero, begin, end, 0.2f, 0.5f, {-0.3f, 0.1f, -0.3f},
            {0.3f, 0.6f, 0.3f}, kZero, 8.0f, 1.0f, '0', '0', '0', '0', '1', 2, '1', 0.05f, '1', 1.0f};
}

std::vector<tGenEffect> SampleEffects()
{
    const char* flare = "Particles/flare.tga";
    const char* blood = "Particles/blood.tga";
    const char* smoke = "Particles/smoke.tga";
    return {
        Burst("HitFlare.eft", flare, {1, 0.9f, 0.5f, 1}, {1, 0.4f, 0.1f, 0}, 2.0f, 24),
        Burst("FinisherGeneric.eft", flare, {1, 1, 1, 1}, {1, 0.8f, 0.2f, 0}, 4.0f, 80),
        Burst("bloodawesome.eft", blood, {0.8f, 0, 0, 1}, {0.4f, 0, 0, 0}, 1.5f, 30),
        Burst("bloodawesome2.eft", blood, {0.7f, 0.05f, 0.05f, 1}, {0.3f, 0, 0, 0.2f}, 2.5f, 50),
        Burst("bloodawesome3.eft", blood, {0.9f, 0.1f, 0.1f, 1}, {0.5f, 0, 0, 0}, 3.5f, 70),
        Fountain("spawn.eft", smoke, {0.6f, 0.3f, 1, 1}, {0.2f, 0.1f, 0.6f, 0}, 2.0f, 120, 1.2f),
        Fountain("entrance.eft", smoke, {0.3f, 1, 0.4f, 1}, {0.1f, 0.5f, 0.2f, 0}, 1.5f, 150, 1.4f),
        Fountain("exit.eft", smoke, {0.3f, 0.6f, 1, 1}, {0.1f, 0.2f, 0.7f, 0}, 1.5f, 150, 1.4f),
        Fountain("trigger.eft", flare, {1, 1, 0.3f, 1}, {1, 0.6f, 0, 0}, 1.0f, 60, 1.0f),
        Fountain("trigger2.eft", flare, {1, 0.5f, 0.1f, 1}, {0.8f, 0.2f, 0, 0}, 1.2f, 60, 1.0f),
        Fountain("fire_element.eft", flare, {1, 0.6f, 0.1f, 1}, {1, 0.1f, 0, 0}, 1.8f, 80, 0.3f),
        Fountain("ice_element.eft", flare, {0.7f, 0.9f, 1, 1}, {0.2f, 0.5f, 1, 0}, 0.8f, 80, 0.3f),
        Fountain("dark_element.eft", smoke, {0.4f, 0.1f, 0.5f, 1}, {0.1f, 0, 0.2f, 0}, 1.0f, 80, 0.3f),
        Fountain("light_element.eft", flare, {1, 1, 0.8f, 1}, {1, 1, 1, 0}, 1.4f, 80, 0.3f),
        WeaponTrail("fire_weapon.eft", {1, 0.5f, 0.1f, 1}, {1, 0.1f, 0, 0}),
        WeaponTrail("ice_weapon.eft", {0.6f, 0.9f, 1, 1}, {0.2f, 0.4f, 1, 0}),
        WeaponTrail("dark_weapon.eft", {0.5f, 0.1f, 0.6f, 1}, {0.1f, 0, 0.2f, 0}),
        WeaponTrail("light_weapon.eft", {1, 1, 0.7f, 1}, {1, 1, 1, 0}),
    };
}

}  // namespace

bool WriteEffects(const std::string& root)
{
    bool ok = true;
    // SaveFile is evaluated before ok, so one failed file does not keep the others from being
    // written.
    for (const tGenEffect& effect : SampleEffects())
        ok = SaveFile(root + "/Resources/Scripts/Particles/" + effect.file, WriteEffect(effect)) && ok;
    const std::string textures = root + "/Resources/Graphics/Textures/Particles/";
    ok = SaveFile(textures + "flare.tga", WriteSpriteTexture(true)) && ok;
    ok = SaveFile(textures + "smoke.tga", WriteSpriteTexture(true)) && ok;
    ok = SaveFile(textures + "blood.tga", WriteSpriteTexture(false)) && ok;
    ok = SaveFile(textures + "spark.tga", WriteSpriteTexture(false)) && ok;
    return ok;
}
