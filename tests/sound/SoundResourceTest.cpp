/*
 * Loads sounds by name and type through the resource manager and checks the CSound that each
 * resource wraps. The fixture opens the audio device first and then registers the directories in
 * which bare names are looked up. A resource type has to lead to the matching kind of sound, and
 * that in turn to the right stream and 3D properties of the loaded audio. A missing file is the
 * special case: it still produces a resource, only a silent one.
 */
#include <gtest/gtest.h>

#include "CAudioSound.h"
#include "CResourceManager.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "core/MemManager.h"

namespace {

class SoundResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
        CSoundManager::GetInstance()->Init();
        ASSERT_NE(CSoundManager::GetInstance()->GetSystem(), nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }

    void TearDown() override
    {
        // Resources hold sounds that were created on the manager's device, so they are released
        // before the manager closes it. Both must be gone when the bytes are compared.
        CResourceManager::KillInstance();
        CSoundManager::DeleteInstance();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes);
    }

    // The cast is not checked, so `type` has to be one of the sound resource types.
    static CSoundResource* Load(const char* name, uint32_t type)
    {
        return static_cast<CSoundResource*>(CResourceManager::GetInstance()->LoadResource(name, type));
    }

    unsigned m_nBytes = 0;
};

TEST_F(SoundResourceTest, EachSoundTypeMakesItsKindOfSound)
{
    // The last two columns are what the audio layer itself should report, so a row fails if the
    // type is mapped to the right kind but loaded with the wrong flags.
    struct tCase {
        const char* name;
        uint32_t type;
        int kind;
        bool bStream, b3D;
    } cases[] = {
        {"PlayerDeath1.wav", RESOURCE_3D_STREAM, CSound::KIND_3D_STREAM, true, true},
        {"Cast3 (Orlen).wav", RESOURCE_3D_SAMPLE, CSound::KIND_3D_SAMPLE, false, true},
        {"story.mp3", RESOURCE_2D_STREAM, CSound::KIND_2D_STREAM, true, false},
        {"shop.ogg", RESOURCE_2D_STREAM, CSound::KIND_2D_STREAM, true, false},
        {"MenuCycle.wav", RESOURCE_2D_SAMPLE, CSound::KIND_2D_SAMPLE, false, false},
    };
    for (const tCase& c : cases) {
        const CSoundResource* resource = Load(c.name, c.type);
        ASSERT_NE(resource, nullptr) << c.name;
        EXPECT_EQ(resource->GetType(), c.type);
        // The resource reports the path it was found under, not the name asked for: shop.ogg
        // becomes Resources/Audio/shop.ogg.
        EXPECT_STREQ(resource->GetFilename(), (std::string("Resources/Audio/") + c.name).c_str());
        const CSound* sound = resource->GetSound();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetKind(), c.kind) << c.name;
        ASSERT_NE(sound->GetFMODSound(), nullptr) << c.name;
        EXPECT_EQ(sound->GetFMODSound()->IsStream(), c.bStream) << c.name;
        EXPECT_EQ(sound->GetFMODSound()->Is3D(), c.b3D) << c.name;
    }
}

TEST_F(SoundResourceTest, AMissingSoundLoadsAsSilenceAndIsReleased)
{
    CSoundResource* resource = Load("NoSuchSound.wav", RESOURCE_3D_SAMPLE);
    ASSERT_NE(resource, nullptr);
    // The resource and its CSound exist, only the audio behind them is null. Code that loads a
    // sound therefore need not treat a missing file as an error.
    EXPECT_EQ(resource->GetSound()->GetFMODSound(), nullptr);
    // With a device open, playing such a sound still gives a handle, unlike playing without a
    // device, which gives null.
    EXPECT_NE(CSoundManager::GetInstance()->PlayFMODSound(resource->GetSound(), false, false, false, false, 0, 0, 0,
                                                          10, 500),
              nullptr);
    CSoundManager::GetInstance()->Update();
    resource->Release();
    // One load is matched by one Release, after which the manager no longer lists the resource.
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

}  // namespace
