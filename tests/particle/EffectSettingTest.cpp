/*
 * Builds effect files in memory field by field, writes them to a temporary directory and checks
 * what CEffectSetting::Load makes of them, then loads effects through the resource manager.
 * EffectBytes lays out one file, and Write puts it on disk and returns the path that Load takes.
 * Broken content clears a setting, while a file that is not there leaves it as it was. The manager
 * tests share a singleton, so they release their resources and kill the instance before they end.
 */
#include "CEffectSetting.h"
#include "CEffectSettingsResource.h"
#include "CResourceManager.h"

#include "CBinaryWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Flag bytes as the file stores them: the characters '1' and '0', not the numbers 1 and 0.
// Neighbours such as directional '1' and additive '0' differ by default, so reading them in the
// wrong order shows up.
struct tFlags {
    uint8_t accelerate = '1', oneShot = '0', dieWhenFaded = '0', directional = '1', additive = '0';
    uint8_t randomSpawn = '1', worldSpace = '0';
};

// Load reads the fields in the order they are written here, so the sequence of calls is the file
// format. With both strings empty the result is 139 bytes: 8 for the two lengths, 4 for the
// particle count, 108 for 27 floats, 5 flags, 4 for the emission rate, then 1 + 4 + 1 + 4.
std::vector<unsigned char> EffectBytes(const std::string& name, const std::string& texture, const tFlags& flags,
                                       float beginAlpha = 1.0f, float endAlpha = 1.0f)
{
    PYX::CBinaryWriter out;
    out.WriteString(name);
    out.WriteString(texture);
    out.WriteU32(120);
    for (float v : {1.0f, 2.0f, 3.0f, 0.1f, 0.2f, 0.3f})  // offset, rotation
        out.WriteFloat(v);
    for (float v : {1.0f, 0.5f, 0.25f, beginAlpha, 0.0f, 0.0f, 1.0f, endAlpha})  // begin, end colour
        out.WriteFloat(v);
    for (float v : {0.5f, 1.5f, -1.0f, 0.0f, -2.0f, 1.0f, 3.0f, 2.0f, 0.0f, -9.8f, 0.0f, 16.0f, 4.0f})
        out.WriteFloat(v);  // life min/max, velocity min/max, acceleration, begin/end size
    for (uint8_t f : {flags.accelerate, flags.oneShot, flags.dieWhenFaded, flags.directional, flags.additive})
        out.WriteU8(f);
    out.WriteS32(7);
    out.WriteU8(flags.randomSpawn);
    out.WriteFloat(0.75f);
    out.WriteU8(flags.worldSpace);
    out.WriteFloat(2.5f);
    return out.GetData();
}

class EffectSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() /
                ("effects_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Every call overwrites the same test.eft, so a path from an earlier call leads to the newest
    // bytes. Binary mode keeps the bytes as they are.
    std::string Write(const std::vector<unsigned char>& bytes)
    {
        const std::string path = (m_Dir / "test.eft").string();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    std::filesystem::path m_Dir;
};

TEST_F(EffectSettingTest, ReadsEveryFieldInFileOrder)
{
    const std::vector<unsigned char> bytes = EffectBytes("Spark", "Particles/flare.tga", tFlags());
    ASSERT_EQ(bytes.size(), 139u + 5 + 19);
    CEffectSetting setting;
    ASSERT_TRUE(setting.Load(Write(bytes).c_str()));
    EXPECT_STREQ(setting.m_Name, "Spark");
    EXPECT_STREQ(setting.m_Texture, "Particles/flare.tga");
    EXPECT_EQ(setting.m_nMaxParticles, 120u);
    EXPECT_FLOAT_EQ(setting.m_vEmitterOffset.z, 3.0f);
    EXPECT_FLOAT_EQ(setting.m_vEmitterRotation.x, 0.1f);
    EXPECT_FLOAT_EQ(setting.m_BeginColor.g, 0.5f);
    EXPECT_FLOAT_EQ(setting.m_EndColor.b, 1.0f);
    EXPECT_FLOAT_EQ(setting.m_fLifeMax, 1.5f);
    EXPECT_FLOAT_EQ(setting.m_vVelocityMin.z, -2.0f);
    EXPECT_FLOAT_EQ(setting.m_vVelocityMax.x, 1.0f);
    EXPECT_FLOAT_EQ(setting.m_vAcceleration.y, -9.8f);
    EXPECT_FLOAT_EQ(setting.m_fBeginSize, 16.0f);
    EXPECT_FLOAT_EQ(setting.m_fEndSize, 4.0f);
    EXPECT_TRUE(setting.m_bAccelerate);
    EXPECT_FALSE(setting.m_bOneShot);
    // Directional comes before additive in the file.
    EXPECT_TRUE(setting.m_bDirectional);
    EXPECT_FALSE(setting.m_bAdditive);
    EXPECT_EQ(setting.m_nEmissionRate, 7);
    EXPECT_TRUE(setting.m_bRandomSpawnArea);
    EXPECT_FLOAT_EQ(setting.m_fSpawnHalfSize, 0.75f);
    EXPECT_FALSE(setting.m_bWorldSpace);
    EXPECT_FLOAT_EQ(setting.m_fSpeed, 2.5f);
}

TEST_F(EffectSettingTest, FlagBytesConvertAsDigits)
{
    // A digit other than '0' counts as true. A letter does not, and neither does the raw value 1,
    // which is not a digit character.
    const struct {
        uint8_t byte;
        bool expected;
    } cases[] = {{'1', true}, {'7', true}, {'9', true}, {'0', false}, {'Y', false}, {1, false}};
    for (const auto& c : cases) {
        tFlags flags;
        flags.worldSpace = c.byte;
        CEffectSetting setting;
        ASSERT_TRUE(setting.Load(Write(EffectBytes("a", "b", flags)).c_str()));
        EXPECT_EQ(setting.m_bWorldSpace, c.expected) << "byte " << int(c.byte);
    }
}

TEST_F(EffectSettingTest, FadingAlphaForcesDieWhenFaded)
{
    // The flag in the file is '0' both times. Alpha falling from 1.0 to 0.2 turns it on anyway,
    // while alpha rising from 0.2 to 1.0 does not. The second load goes into the same object, so
    // the forced value does not stick either.
    CEffectSetting setting;
    ASSERT_TRUE(setting.Load(Write(EffectBytes("a", "b", tFlags(), 1.0f, 0.2f)).c_str()));
    EXPECT_TRUE(setting.m_bDieWhenFaded);
    ASSERT_TRUE(setting.Load(Write(EffectBytes("a", "b", tFlags(), 0.2f, 1.0f)).c_str()));
    EXPECT_FALSE(setting.m_bDieWhenFaded);
}

TEST_F(EffectSettingTest, EmptyNamesPutTheBlockAtOffsetEight)
{
    CEffectSetting setting;
    // Each empty string is just a length of 4 bytes, so the particle count starts at byte 8.
    // Checking the speed, the last field, shows that everything in between lines up too.
    ASSERT_TRUE(setting.Load(Write(EffectBytes("", "", tFlags())).c_str()));
    EXPECT_STREQ(setting.m_Name, "");
    EXPECT_STREQ(setting.m_Texture, "");
    EXPECT_EQ(setting.m_nMaxParticles, 120u);
    EXPECT_FLOAT_EQ(setting.m_fSpeed, 2.5f);
}

TEST_F(EffectSettingTest, RefusesBrokenFilesAndClearsTheSetting)
{
    const std::vector<unsigned char> good = EffectBytes("Spark", "tex", tFlags());
    std::vector<unsigned char> lyingLength = good;
    // The low byte of the length comes first, so 5 becomes 255, while the whole file has only 139
    // + 5 + 3 = 147 bytes.
    lyingLength[0] = 0xFF;  // a name longer than the file
    // In order: one byte short at the end, cut off inside the first length, a false length, then a
    // name and a texture that are each one character too long.
    const std::vector<std::vector<unsigned char>> broken = {
        std::vector<unsigned char>(good.begin(), good.end() - 1),
        std::vector<unsigned char>(good.begin(), good.begin() + 3),
        lyingLength,
        EffectBytes(std::string(100, 'n'), "tex", tFlags()),  // no room for the terminator
        EffectBytes("n", std::string(256, 't'), tFlags()),
    };
    for (const std::vector<unsigned char>& bytes : broken) {
        CEffectSetting setting;
        // A good load fills the object first, so the empty values below can only come from the
        // failed load.
        ASSERT_TRUE(setting.Load(Write(good).c_str()));
        EXPECT_FALSE(setting.Load(Write(bytes).c_str()));
        EXPECT_STREQ(setting.m_Name, "");
        EXPECT_EQ(setting.m_nMaxParticles, 0u);
        EXPECT_FALSE(setting.m_bAccelerate);
    }
    // The same limits from the other side: 99 and 255 characters still fit, with one more byte for
    // the terminator.
    CEffectSetting longest;
    EXPECT_TRUE(longest.Load(Write(EffectBytes(std::string(99, 'n'), std::string(255, 't'), tFlags())).c_str()));
    EXPECT_EQ(std::strlen(longest.m_Texture), 255u);
}

TEST_F(EffectSettingTest, MissingFileLeavesTheSettingAsItWas)
{
    CEffectSetting setting;
    ASSERT_TRUE(setting.Load(Write(EffectBytes("Kept", "tex", tFlags())).c_str()));
    EXPECT_FALSE(setting.Load((m_Dir / "missing.eft").string().c_str()));
    EXPECT_STREQ(setting.m_Name, "Kept");
}

TEST_F(EffectSettingTest, ClearThenCopyGivesAnEmptySetting)
{
    CEffectSetting source;
    ASSERT_TRUE(source.Load(Write(EffectBytes("Spark", "tex", tFlags())).c_str()));
    CEffectSetting copy(source);
    EXPECT_STREQ(copy.m_Texture, "tex");
    EXPECT_EQ(copy.m_nEmissionRate, 7);
    source.Clear();
    copy = source;
    EXPECT_STREQ(copy.m_Name, "");
    EXPECT_EQ(copy.m_nMaxParticles, 0u);
    EXPECT_FLOAT_EQ(copy.m_fSpeed, 0.0f);
    EXPECT_FALSE(copy.m_bDirectional);
    EXPECT_FLOAT_EQ(copy.m_EndColor.a, 0.0f);
}

TEST(EffectSettingsResource, LoadsEverySampleEffectThroughTheManager)
{
    const char* effects[] = {"HitFlare.eft",        "FinisherGeneric.eft", "bloodawesome.eft",  "bloodawesome2.eft",
                             "bloodawesome3.eft",   "spawn.eft",           "entrance.eft",      "exit.eft",
                             "trigger.eft",         "trigger2.eft",        "fire_element.eft",  "ice_element.eft",
                             "dark_element.eft",    "light_element.eft",   "fire_weapon.eft",   "ice_weapon.eft",
                             "dark_weapon.eft",     "light_weapon.eft"};
    CResourceManager* manager = CResourceManager::GetInstance();
    // The names above carry no directory, so the default directories have to be registered before
    // the first load.
    manager->RegisterDefaultDirectories();
    for (const char* name : effects) {
        IResource* resource = manager->LoadResource(name, RESOURCE_EFFECT_SETTINGS);
        const CEffectSetting* setting = static_cast<CEffectSettingsResource*>(resource)->GetEffectSettings();
        ASSERT_NE(setting, nullptr);
        EXPECT_GT(setting->m_nMaxParticles, 0u) << name;
        EXPECT_LE(setting->m_nMaxParticles, 5000u) << name;
        // The texture is only looked up on disk, by a path relative to the working directory,
        // which has to be the one that holds Resources.
        const std::string texture = std::string("Resources/Graphics/Textures/") + setting->m_Texture;
        EXPECT_TRUE(std::filesystem::exists(texture)) << texture;
        resource->Release();
    }
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
    CResourceManager::KillInstance();
}

TEST(EffectSettingsResource, MissingFileGivesAClearedSetting)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    // Even for a missing file the manager hands out a resource, and its setting is cleared, so a
    // caller finds zero particles and an empty texture name rather than a null pointer.
    IResource* resource = manager->LoadResource("tests/fixtures/particles/none.eft", RESOURCE_EFFECT_SETTINGS);
    const CEffectSetting* setting = static_cast<CEffectSettingsResource*>(resource)->GetEffectSettings();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->m_nMaxParticles, 0u);
    EXPECT_STREQ(setting->m_Texture, "");
    resource->Release();
    CResourceManager::KillInstance();
}

}  // namespace
