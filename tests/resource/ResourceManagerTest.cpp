/*
 * Exercises the resource manager and the buckets that hold references to its resources. The small
 * resource classes take their payload from the memory manager and count their destruction in
 * g_nDeleted, so a leak shows in the byte total and a missed or repeated deletion shows in the
 * count. The fixture registers a maker function for the types most tests use, and a test may swap
 * in another before it loads. A load puts the type's directory before the name, shares the
 * resource already filed under that path, or makes a new one and calls its Create. After each test
 * the manager is killed first and the byte total is compared last.
 */
#include "CFontResource.h"
#include "CLog.h"
#include "CResourceBucket.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Goes up in the destructor, not in Destroy, so it counts objects that are really gone. Test
// objects on the stack count as well, but only when their scope ends, after the checks.
int g_nDeleted = 0;

// A resource whose payload is a copy of its path, made through the memory manager, so
// a resource that is not destroyed shows up in the memory total.
template <uint32_t Type>
class CTextResource : public IResource {
public:
    // The class sets its type itself; the manager may then give a different one, as it does for
    // sounds.
    CTextResource() { m_nType = Type; }
    // Frees the text here as well as in Destroy, so an object that goes out of scope without a
    // call to Destroy gives its bytes back too.
    ~CTextResource() override
    {
        FreeText();
        ++g_nDeleted;
    }
    void Create(const char* path) override
    {
        // Drops the text of an earlier Create first; otherwise a second call would lose the
        // pointer to it.
        FreeText();
        const size_t length = std::strlen(path);
        // One byte more than the length, for the terminating zero that memcpy copies along with
        // the text.
        CMemManager::GetInstance()->AllocateObjectDirect(m_pText, static_cast<int>(length + 1));
        std::memcpy(m_pText, path, length + 1);
        // Records the file name. Without this call the name stays null and the manager returns the
        // resource unfiled.
        IResource::Create(path);
    }
    void Destroy() override
    {
        FreeText();
        IResource::Destroy();
    }
    const char* GetText() const { return m_pText; }

private:
    void FreeText() { CMemManager::GetInstance()->DeleteObject(m_pText); }
    char* m_pText = nullptr;
};

// Fails after it has made part of its payload, as a reader that throws halfway does.
class CBrokenResource : public CTextResource<RESOURCE_MODEL> {
public:
    // Throws while it holds 64 bytes and before any text or file name is set, so the manager has
    // to clean up an object that is only partly made.
    void Create(const char*) override
    {
        CMemManager::GetInstance()->AllocateObjectDirect(m_pPartial, 64);
        throw PYX::CException("CBrokenResource::Create(): Broken file", "CBrokenResource", 77);
    }
    // Frees its own part before the base class frees the text, which a failed Create never made.
    void Destroy() override
    {
        CMemManager::GetInstance()->DeleteObject(m_pPartial);
        CTextResource::Destroy();
    }
    ~CBrokenResource() override { CMemManager::GetInstance()->DeleteObject(m_pPartial); }

private:
    char* m_pPartial = nullptr;
};

// Loads nothing and records no file name, as a script resource made without a renderer.
class CNamelessResource : public CTextResource<RESOURCE_LUA_SCRIPT> {
public:
    // Skips the base Create, so there is neither a payload nor a file name, and GetFilename
    // returns null.
    void Create(const char*) override {}
};

// Holds a texture through its own bucket, as a tileset does.
class CBucketOwnerResource : public CTextResource<RESOURCE_LEVEL_TILESET> {
public:
    void Create(const char* path) override
    {
        // Loads the texture before the owner's own Create is finished, so the texture is filed
        // while its owner is still being made. This nested load is what the teardown tests need.
        m_Bucket.LoadResource("a.tga", RESOURCE_TEXTURE);
        CTextResource::Create(path);
    }
    void Destroy() override
    {
        // Lets go of the held textures while the owner is still whole.
        m_Bucket.Destroy();
        CTextResource::Destroy();
    }
    // Adds a texture once the owner is filed, giving the teardown tests a held resource that is
    // newer than its holder.
    void LoadLater(const char* name) { m_Bucket.LoadResource(name, RESOURCE_TEXTURE); }

private:
    CResourceBucket m_Bucket;
};

// Holds its tileset straight from the manager, as level settings do; a nameless one
// is returned unfiled.
template <bool bNamed>
class CTilesetHolderResource : public CTextResource<RESOURCE_LEVEL_SETTINGS> {
public:
    void Create(const char* path) override
    {
        // Takes one counted reference, which Destroy has to give back. When the tileset class is
        // CBucketOwnerResource this also loads a texture, so one level brings in three resources.
        m_pTileset = CResourceManager::GetInstance()->LoadResource("default.tst.xml", RESOURCE_LEVEL_TILESET);
        // With bNamed false the file name is never recorded, so the level is not filed although it
        // still holds its tileset.
        if (bNamed)
            CTextResource::Create(path);
    }
    void Destroy() override
    {
        if (m_pTileset != nullptr)
            m_pTileset->Release();
        // Cleared after the release, so that a second Destroy does not release the tileset again.
        m_pTileset = nullptr;
        CTextResource::Destroy();
    }

private:
    IResource* m_pTileset = nullptr;
};

// Shorthand for the texture class, also used to read the payload back after a cast.
typedef CTextResource<RESOURCE_TEXTURE> CTestTexture;
// One class for the four sound types. It always starts as a 3D sample, so another type on a loaded
// sound must have come from the manager.
typedef CTextResource<RESOURCE_3D_SAMPLE> CTestSound;

// Gives each test a fresh manager with known makers and directories, and checks afterwards that no
// bytes are left over.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nDeleted = 0;
        // Taken before anything is registered or loaded. Other code may already hold memory, so
        // the tests compare with this figure and not with zero.
        m_nBaseBytes = CMemManager::GetInstance()->GetTotalBytes();
        CResourceManager::RegisterResourceClass(RESOURCE_TEXTURE, &MakeResourceObject<CTestTexture>);
        CResourceManager::RegisterResourceClass(RESOURCE_MODEL, &MakeResourceObject<CTextResource<RESOURCE_MODEL>>);
        // Relies on the four sound types having consecutive numbers.
        for (uint32_t type = RESOURCE_3D_STREAM; type <= RESOURCE_2D_SAMPLE; ++type)
            CResourceManager::RegisterResourceClass(type, &MakeResourceObject<CTestSound>);
        CResourceManager::RegisterResourceClass(RESOURCE_ENTITY_SETTINGS,
                                                &MakeResourceObject<CTextResource<RESOURCE_ENTITY_SETTINGS>>);
        CResourceManager::RegisterResourceClass(RESOURCE_ENEMY_SETTINGS,
                                                &MakeResourceObject<CTextResource<RESOURCE_ENEMY_SETTINGS>>);
        CResourceManager::RegisterResourceClass(RESOURCE_BOSS_SETTINGS,
                                                &MakeResourceObject<CTextResource<RESOURCE_BOSS_SETTINGS>>);
        CResourceManager::RegisterResourceClass(RESOURCE_SHADER, &MakeResourceObject<CTextResource<RESOURCE_SHADER>>);
        // Comes after a possible KillInstance by an earlier test: a new manager starts with empty
        // directories, so they have to be set again.
        Manager()->RegisterDefaultDirectories();
    }

    void TearDown() override
    {
        // The manager goes first, so that the resources it still holds are freed before the byte
        // total is compared.
        CResourceManager::KillInstance();
        // Makers are kept apart from the manager instance and outlive it, so they are cleared by
        // hand; a maker swapped in by one test would otherwise serve the next.
        for (uint32_t type = 0; type < NUM_RESOURCE_TYPES; ++type)
            CResourceManager::RegisterResourceClass(type, nullptr);
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBaseBytes);
    }

    // Looks the instance up on each call instead of storing it, since several tests kill the
    // manager halfway. Being static, it can also be called from a lambda without captures.
    static CResourceManager* Manager() { return CResourceManager::GetInstance(); }

    // Memory manager total at the start of the test.
    unsigned m_nBaseBytes = 0;
};

// Runs the action and returns the error text, so a test can compare the message in one line.
// Exceptions of other types pass through and fail the test.
template <typename F>
std::string ResourceError(F action)
{
    try {
        action();
    } catch (const PYX::CResourceException& e) {
        return e.what();
    }
    // Returned when nothing was thrown; it matches none of the expected messages, so a missing
    // error fails the comparison.
    return "no exception";
}

// The two names differ only in letter case, so they give one object with a count of 2. The file
// name keeps the spelling of the first load.
TEST_F(ResourceManagerTest, SharesOneResourcePerPathWhateverTheLetterCase)
{
    IResource* first = Manager()->LoadResource("Stone.tga", RESOURCE_TEXTURE);
    IResource* second = Manager()->LoadResource("STONE.TGA", RESOURCE_TEXTURE);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferences(), 2u);
    EXPECT_STREQ(first->GetFilename(), "Resources/Graphics/Textures/Stone.tga");
    EXPECT_STREQ(static_cast<CTestTexture*>(first)->GetText(), "Resources/Graphics/Textures/Stone.tga");
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);

    // The count goes from 2 to 1 here and the resource stays. The next release takes it to 0,
    // which removes it from the manager and deletes it.
    first->Release();
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
    second->Release();
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 1);
}

// Paths are compared without the type, so "Orc.xml" and "orc.xml" meet under the shared directory.
// The request is refused rather than answered with an object of the wrong class.
TEST_F(ResourceManagerTest, ManagerRefusesAPathFiledUnderAnotherType)
{
    // Entity, enemy and boss settings share a directory; so do the four sound types.
    const uint32_t clashes[][2] = {{RESOURCE_ENTITY_SETTINGS, RESOURCE_ENEMY_SETTINGS},
                                   {RESOURCE_ENEMY_SETTINGS, RESOURCE_BOSS_SETTINGS},
                                   {RESOURCE_3D_SAMPLE, RESOURCE_2D_SAMPLE}};
    for (const auto& clash : clashes) {
        IResource* filed = Manager()->LoadResource("Orc.xml", clash[0]);
        EXPECT_EQ(ResourceError([&] { Manager()->LoadResource("orc.xml", clash[1]); }),
                  "Same resource is loaded as a different type!");
        // The refused load must not leave an extra reference behind, or the release below would
        // not free the resource.
        EXPECT_EQ(filed->GetReferences(), 1u);
        EXPECT_EQ(filed->GetType(), clash[0]);
        // Frees the path, because the next pair files the same name again under another type.
        filed->Release();
    }
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
}

// One maker serves the four types, so the type has to be set from the request. The number in each
// name keeps the paths apart, as a shared path would be refused as a clash.
TEST_F(ResourceManagerTest, GivesASoundResourceTheTypeAskedFor)
{
    for (uint32_t type = RESOURCE_3D_STREAM; type <= RESOURCE_2D_SAMPLE; ++type) {
        IResource* sound = Manager()->LoadResource(("tone" + std::to_string(type) + ".wav").c_str(), type);
        EXPECT_EQ(sound->GetType(), type);
    }
}

// A bucket looks among the resources it already holds before it asks the manager, and its rule is
// looser: it compares the class, where the manager compares the type.
TEST_F(ResourceManagerTest, BucketRefusesAHeldPathAskedForAsAnotherClass)
{
    CResourceBucket bucket;
    const IResource* entity = bucket.LoadResource("Orc.xml", RESOURCE_ENTITY_SETTINGS);
    EXPECT_EQ(ResourceError([&] { bucket.LoadResource("ORC.xml", RESOURCE_ENEMY_SETTINGS); }),
              "Same resource is loaded as a different type!");
    EXPECT_EQ(entity->GetReferences(), 1u);
    EXPECT_EQ(bucket.GetNumberOfResources(), 1u);

    // The sound types share a class: the held sound is handed out again.
    const IResource* sample = bucket.LoadResource("hit.wav", RESOURCE_3D_SAMPLE);
    // The manager refuses this same pair of types in the test above. Here the bucket answers from
    // its own list, so the request never gets that far.
    EXPECT_EQ(bucket.LoadResource("HIT.wav", RESOURCE_2D_SAMPLE), sample);
    EXPECT_EQ(sample->GetReferences(), 1u);

    // Not held by this bucket: the manager decides, and refuses.
    CResourceBucket other;
    EXPECT_EQ(ResourceError([&] { other.LoadResource("orc.xml", RESOURCE_BOSS_SETTINGS); }),
              "Same resource is loaded as a different type!");
    // A refused load leaves no entry in the bucket, so its later release has nothing to give back.
    EXPECT_EQ(other.GetNumberOfResources(), 0u);
    EXPECT_EQ(entity->GetReferences(), 1u);
}

// Asking twice through one bucket keeps the count at 1. A bucket stands for one holder, and it
// gives back one reference when it is destroyed.
TEST_F(ResourceManagerTest, BucketHoldsOneReferenceAndReleasesItOnDestroy)
{
    CResourceBucket bucket;
    const IResource* first = bucket.LoadResource("Door.mdl", RESOURCE_MODEL);
    EXPECT_EQ(bucket.LoadResource("door.MDL", RESOURCE_MODEL), first);
    EXPECT_EQ(first->GetReferences(), 1u);
    EXPECT_EQ(bucket.GetNumberOfResources(), 1u);

    // Gives back the sole reference, so the resource leaves the manager and is deleted at once.
    bucket.Destroy();
    EXPECT_EQ(bucket.GetNumberOfResources(), 0u);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 1);

    // Usable again afterwards.
    EXPECT_EQ(bucket.LoadResource("Door.mdl", RESOURCE_MODEL)->GetReferences(), 1u);
}

// The count goes from 1 to 2 with the second bucket and back to 1 when that bucket's destructor
// runs at the end of the block.
TEST_F(ResourceManagerTest, TwoBucketsHoldTwoReferences)
{
    CResourceBucket first;
    const IResource* shared = first.LoadResource("Wall.tga", RESOURCE_TEXTURE);
    {
        CResourceBucket second;
        EXPECT_EQ(second.LoadResource("wall.tga", RESOURCE_TEXTURE), shared);
        EXPECT_EQ(shared->GetReferences(), 2u);
    }
    EXPECT_EQ(shared->GetReferences(), 1u);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
    EXPECT_EQ(g_nDeleted, 0);
}

// The error names the resource as it was asked for, without the directory, followed by the
// original message in brackets. File and line come from the original exception, so they point to
// where the failure began.
TEST_F(ResourceManagerTest, WrapsAFailedCreateAndFilesNothing)
{
    // Replaces the fixture's model maker for this test; TearDown clears it again.
    CResourceManager::RegisterResourceClass(RESOURCE_MODEL, &MakeResourceObject<CBrokenResource>);
    try {
        Manager()->LoadResource("Broken.mdl", RESOURCE_MODEL);
        FAIL() << "no exception";
    } catch (const PYX::CResourceException& e) {
        EXPECT_STREQ(e.what(), "Failure to load resource:Broken.mdl [CBrokenResource::Create(): Broken file]");
        EXPECT_STREQ(e.GetFile(), "CBrokenResource");
        EXPECT_EQ(e.GetLine(), 77);
    }
    // The failed object was deleted and its 64 bytes were returned before the exception reached
    // the caller.
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 1);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBaseBytes);

    // Through a bucket the error passes unchanged and the bucket holds nothing.
    CResourceBucket bucket;
    // Long enough to overrun the message, which is cut at 255 characters: 25 go to the opening
    // words and 230 to the name, so the closing bracket text is lost.
    const std::string longName(300, 'x');
    const std::string message = ResourceError([&] { bucket.LoadResource(longName.c_str(), RESOURCE_MODEL); });
    EXPECT_EQ(message.size(), 255u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message.
    EXPECT_EQ(message.rfind("Failure to load resource:xxx", 0), 0u);
    EXPECT_EQ(bucket.GetNumberOfResources(), 0u);
}

// A type without a maker is reported by number and name before anything is filed.
TEST_F(ResourceManagerTest, NamesTheTypeThatHasNoResourceClass)
{
    // The font class registers itself; take it away for this test only.
    CResourceManager::RegisterResourceClass(RESOURCE_FONT, nullptr);
    EXPECT_EQ(ResourceError([] { Manager()->LoadResource("Arial.fnt", RESOURCE_FONT); }),
              "CResourceManager::LoadResource(): No resource class for type 1 (Font)!");
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    CResourceManager::RegisterResourceClass(RESOURCE_FONT, &MakeResourceObject<CFontResource>);
}

// File names in the order in which Visit saw them. It is global because the callback receives
// nothing but the resource.
std::vector<std::string> g_Visited;

void Visit(IResource* resource)
{
    g_Visited.push_back(resource->GetFilename());
}

// Drops a resource whatever its count. The count is read only while it is above 1, because the
// last Release may delete the object and it must not be touched after that.
void ReleaseAll(IResource* resource)
{
    while (resource->GetReferences() > 1)
        resource->Release();
    resource->Release();
}

// The expected order mixes capital and small letters. A plain byte comparison would put "B2" and
// "D4" before "a1".
TEST_F(ResourceManagerTest, IteratesInCaseInsensitiveOrderByType)
{
    // Gives the types one common directory, so the order depends on the names alone and not on the
    // folder of each type.
    for (uint32_t type = 0; type < NUM_RESOURCE_TYPES; ++type)
        Manager()->SetResourceDirectory(type, "data/");
    Manager()->LoadResource("c3", RESOURCE_MODEL);
    Manager()->LoadResource("B2", RESOURCE_TEXTURE);
    Manager()->LoadResource("a1", RESOURCE_MODEL);
    // The extra reference brings the count to 2, so ReleaseAll has to go round its loop for this
    // one.
    Manager()->LoadResource("D4", RESOURCE_MODEL)->AddRef();

    g_Visited.clear();
    Manager()->Iterate(RESOURCE_ALL_TYPES, &Visit);
    EXPECT_EQ(g_Visited, (std::vector<std::string>{"data/a1", "data/B2", "data/c3", "data/D4"}));

    g_Visited.clear();
    Manager()->Iterate(RESOURCE_MODEL, &Visit);
    EXPECT_EQ(g_Visited, (std::vector<std::string>{"data/a1", "data/c3", "data/D4"}));

    // A callback may release the resource it is given.
    Manager()->Iterate(RESOURCE_ALL_TYPES, &ReleaseAll);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 4);
}

// An object made by hand starts at a count of 0, and AddResource does not raise it. A release at 0
// neither wraps around nor deletes; deletion needs a real step from 1 to 0.
TEST_F(ResourceManagerTest, ReleaseAtCountZeroDestroysNothing)
{
    IResource* made = MakeResourceObject<CTestTexture>();
    made->Create("made/elsewhere.tga");
    Manager()->AddResource(made);
    made->Release();
    EXPECT_EQ(made->GetReferences(), 0u);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
    EXPECT_EQ(g_nDeleted, 0);

    made->AddRef();
    EXPECT_EQ(made->GetReferences(), 1u);
    made->Release();
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 1);
}

// DestroyResource goes by the object, not by its name. Deleting by name would remove the filed
// resource here, and deleting the stranger would free an object on the stack.
TEST_F(ResourceManagerTest, DestroysTheResourceGivenNotAnotherOfTheSameName)
{
    IResource* filed = Manager()->LoadResource("Rock.tga", RESOURCE_TEXTURE);
    // Raises the count to 2, to show that DestroyResource does not wait for it to reach zero.
    filed->AddRef();

    // An object of the same name that the manager does not hold is left alone, and so
    // is the one it holds.
    CTestTexture stranger;
    stranger.Create("Resources/Graphics/Textures/rock.tga");
    IResource* strangerPointer = &stranger;
    Manager()->DestroyResource(strangerPointer);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
    EXPECT_EQ(g_nDeleted, 0);
    // Returns the stranger's text to the memory manager. Its destructor runs at the end of the
    // test, after the last check of g_nDeleted.
    stranger.Destroy();

    // The filed one goes whatever its count; the caller's pointer stays as it was.
    IResource* pointer = filed;
    Manager()->DestroyResource(pointer);
    EXPECT_EQ(pointer, filed);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_EQ(g_nDeleted, 1);
}

// The manager owns what is added. The old resource of that name is deleted even though its loader
// still counts a reference, so pointers to it are no longer valid.
TEST_F(ResourceManagerTest, AddResourceReplacesTheResourceFiledUnderItsName)
{
    Manager()->LoadResource("Moss.tga", RESOURCE_TEXTURE);
    IResource* made = MakeResourceObject<CTestTexture>();
    made->Create("resources/graphics/textures/MOSS.tga");
    Manager()->AddResource(made);
    // Adding the same object again must not count as a replacement, or it would be deleted while
    // still filed. The deletion count below stays at 1.
    Manager()->AddResource(made);
    EXPECT_EQ(g_nDeleted, 1);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
    EXPECT_EQ(Manager()->LoadResource("Moss.tga", RESOURCE_TEXTURE), made);

    // Never created, so it has no file name to be filed under. The manager refuses it and does not
    // take it over, so it may live on the stack.
    CTestTexture nameless;
    EXPECT_EQ(ResourceError([&] { Manager()->AddResource(&nameless); }),
              "CResourceManager::AddResource(): Resource has no file name!");
    EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
}

// With no name to find it by, each load makes a new object. These are not counted among the
// manager's resources, yet reference counting works on them as usual.
TEST_F(ResourceManagerTest, ReturnsAResourceWithoutAFileNameUnfiled)
{
    CResourceManager::RegisterResourceClass(RESOURCE_LUA_SCRIPT, &MakeResourceObject<CNamelessResource>);
    IResource* first = Manager()->LoadResource("Boot.lua", RESOURCE_LUA_SCRIPT);
    IResource* second = Manager()->LoadResource("Boot.lua", RESOURCE_LUA_SCRIPT);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetFilename(), nullptr);
    EXPECT_EQ(first->GetReferences(), 1u);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);

    first->Release();
    EXPECT_EQ(g_nDeleted, 1);

    CResourceBucket bucket;
    const IResource* held = bucket.LoadResource("Boot.lua", RESOURCE_LUA_SCRIPT);
    // The resource has no name of its own, so the bucket has to find it by the name it was asked
    // for, again without regard to letter case.
    EXPECT_EQ(bucket.LoadResource("boot.lua", RESOURCE_LUA_SCRIPT), held);
    bucket.Destroy();
    EXPECT_EQ(g_nDeleted, 2);
    // "second" is still owned by the manager and goes with KillInstance.
}

// Tries the first number past the valid types, a very large one and the "all types" value. The
// last is accepted by Iterate but names no single type, so loads and directory calls refuse it.
TEST_F(ResourceManagerTest, RefusesTypesOfTwentyOrMore)
{
    CResourceBucket bucket;
    for (uint32_t type : {NUM_RESOURCE_TYPES, 0x7FFFFFFFu, RESOURCE_ALL_TYPES}) {
        EXPECT_EQ(ResourceError([&] { Manager()->LoadResource("x", type); }), "Bad resource type!");
        EXPECT_EQ(ResourceError([&] { bucket.LoadResource("x", type); }), "Bad resource type!");
        EXPECT_EQ(ResourceError([&] { Manager()->SetResourceDirectory(type, "x/"); }), "Bad resource type!");
        EXPECT_EQ(ResourceError([&] { Manager()->GetResourceDirectory(type); }), "Bad resource type!");
    }
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
}

// The ban belongs to the bucket; the same shader loads straight from the manager. The manager's
// count of 0 shows that the bucket refuses before it passes the request on.
TEST_F(ResourceManagerTest, RefusesShadersThroughABucket)
{
    CResourceBucket bucket;
    EXPECT_EQ(ResourceError([&] { bucket.LoadResource("Skin.cg", RESOURCE_SHADER); }),
              "Shaders cannot be used through a resource bucket!");
    EXPECT_EQ(bucket.GetNumberOfResources(), 0u);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    // The load gives a count of 1, so this release deletes the shader again.
    Manager()->LoadResource("Skin.cg", RESOURCE_SHADER)->Release();
    EXPECT_EQ(g_nDeleted, 1);
}

// The texture comes first in the log although it was loaded second, because its path sorts first
// ("Graphics" before "Scripts"). The boss settings show a count of 2 from the extra AddRef.
TEST_F(ResourceManagerTest, LogsTheRegistry)
{
    CLog::GetInstance()->Init(false);
    Manager()->LoadResource("Ogre.xml", RESOURCE_BOSS_SETTINGS)->AddRef();
    Manager()->LoadResource("Moss.tga", RESOURCE_TEXTURE);
    Manager()->LogResources();
    // Copied into a string before the log is started again, so the text compared below does not
    // depend on the log's own buffer.
    const std::string text = CLog::GetInstance()->GetText(4);
    CLog::GetInstance()->Init(false);
    EXPECT_NE(text.find("    <LoadedResources>\n"
                        "        <Resource>\n"
                        "            <Type>Texture</Type>\n"
                        "            <Name>Resources/Graphics/Textures/Moss.tga</Name>\n"
                        "            <References>1</References>\n"
                        "        </Resource>\n"
                        "        <Resource>\n"
                        "            <Type>Resource</Type>\n"
                        "            <Name>Resources/Scripts/Entities/Ogre.xml</Name>\n"
                        "            <References>2</References>\n"
                        "        </Resource>\n"
                        "    </LoadedResources>\n"),
              std::string::npos)
        << text;
}

// Three resources with counts of 3, 1 and 1 go at once. Pointers that callers still hold are no
// longer valid after this.
TEST_F(ResourceManagerTest, KillInstanceDestroysEverythingWhateverTheCounts)
{
    IResource* shared = Manager()->LoadResource("a.tga", RESOURCE_TEXTURE);
    shared->AddRef();
    shared->AddRef();
    Manager()->LoadResource("b.mdl", RESOURCE_MODEL);
    Manager()->LoadResource("c.wav", RESOURCE_2D_STREAM);
    // Set so that the last check can tell a new manager, whose directory is empty, from one that
    // kept its old settings.
    Manager()->SetResourceDirectory(RESOURCE_TEXTURE, "elsewhere/");

    CResourceManager::KillInstance();
    EXPECT_EQ(g_nDeleted, 3);
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBaseBytes);
    // A new manager starts empty.
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
    EXPECT_STREQ(Manager()->GetResourceDirectory(RESOURCE_TEXTURE), "");
}

// The owner loaded one texture while it was made, which goes after it, and one since,
// which goes before it.
TEST_F(ResourceManagerTest, KillInstanceWithAnOwnerStillFiledReleasesNothingTwice)
{
    // The load below files "a.tga" and the owner, and LoadLater adds "b.tga", which makes three.
    // Each has to be deleted exactly once although the owner's bucket also releases both textures.
    CResourceManager::RegisterResourceClass(RESOURCE_LEVEL_TILESET, &MakeResourceObject<CBucketOwnerResource>);
    IResource* owner = Manager()->LoadResource("default.tst.xml", RESOURCE_LEVEL_TILESET);
    static_cast<CBucketOwnerResource*>(owner)->LoadLater("b.tga");
    ASSERT_EQ(Manager()->GetNumberOfResources(), 3u);

    CResourceManager::KillInstance();
    EXPECT_EQ(g_nDeleted, 3);
}

// A level's path sorts after or before its tileset's ("Levels/Vault" after
// "Levels/Tileset/"); the level may also be unfiled. Whatever the order of the names,
// each holder goes before what it holds, so nothing is released after it was freed.
TEST_F(ResourceManagerTest, KillInstanceDestroysHoldersBeforeWhatTheyHold)
{
    // Each case gives a level name, the maker to use and the number of resources expected in the
    // manager: level, tileset and texture make 3, and an unfiled level leaves 2.
    const struct {
        const char* level;
        CResourceManager::tResourceMaker make;
        unsigned filed;
    } cases[] = {{"Vault.room.xml", &MakeResourceObject<CTilesetHolderResource<true>>, 3},
                 {"Abbey.room.xml", &MakeResourceObject<CTilesetHolderResource<true>>, 3},
                 {"Vault.room.xml", &MakeResourceObject<CTilesetHolderResource<false>>, 2}};
    for (const auto& c : cases) {
        // Reset in each round, as the count after the kill is compared with 3 for that case alone.
        g_nDeleted = 0;
        CResourceManager::RegisterResourceClass(RESOURCE_LEVEL_TILESET, &MakeResourceObject<CBucketOwnerResource>);
        CResourceManager::RegisterResourceClass(RESOURCE_LEVEL_SETTINGS, c.make);
        // The directories went with the manager killed in the round before. Without them the paths
        // would be bare names and would no longer sort in the order the case is about.
        Manager()->RegisterDefaultDirectories();
        Manager()->LoadResource(c.level, RESOURCE_LEVEL_SETTINGS);
        ASSERT_EQ(Manager()->GetNumberOfResources(), c.filed) << c.level;

        CResourceManager::KillInstance();
        // Three deletions even in the last case, where two resources are filed: the unfiled level
        // is owned by the manager too.
        EXPECT_EQ(g_nDeleted, 3) << c.level;
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBaseBytes) << c.level;
    }
}

// The bucket has to notice that the manager it loaded from is gone. Releasing its old pointers
// would touch freed objects, and handing one out again would return a dead resource.
TEST_F(ResourceManagerTest, BucketOutlivingTheManagerLetsGoOfWhatWentWithIt)
{
    {
        CResourceBucket bucket;
        bucket.LoadResource("a.tga", RESOURCE_TEXTURE);
        CResourceManager::KillInstance();
        EXPECT_EQ(g_nDeleted, 1);
        bucket.Destroy();
        EXPECT_EQ(bucket.GetNumberOfResources(), 0u);

        // What it held from a killed manager is not handed out again: a load starts afresh.
        bucket.LoadResource("b.tga", RESOURCE_TEXTURE);
        CResourceManager::KillInstance();
        // A killed manager took the first "b.tga" with it, so this makes a second object with a
        // count of 1. Together with "a.tga" that accounts for the three deletions at the end.
        const IResource* fresh = bucket.LoadResource("b.tga", RESOURCE_TEXTURE);
        EXPECT_EQ(fresh->GetReferences(), 1u);
        EXPECT_EQ(bucket.GetNumberOfResources(), 1u);
        EXPECT_EQ(Manager()->GetNumberOfResources(), 1u);
        // Kills the manager while the bucket still holds an entry, so the bucket's destructor at
        // the end of the block meets the same situation.
        CResourceManager::KillInstance();
    }
    EXPECT_EQ(g_nDeleted, 3);
    EXPECT_EQ(Manager()->GetNumberOfResources(), 0u);
}

// Checks one or two types from each group of folders. The paths end in a slash because the name is
// simply put after them.
TEST_F(ResourceManagerTest, RegistersTheGameDirectories)
{
    const struct {
        uint32_t type;
        const char* directory;
    } cases[] = {{RESOURCE_TEXTURE, "Resources/Graphics/Textures/"},
                 {RESOURCE_2D_SAMPLE, "Resources/Audio/"},
                 {RESOURCE_BOSS_SETTINGS, "Resources/Scripts/Entities/"},
                 {RESOURCE_SHADER, "Resources/Graphics/Shaders/"},
                 {RESOURCE_LEVEL_TILESET, "Resources/Scripts/Levels/Tileset/"},
                 {RESOURCE_LEVEL_RANDOM_CONFIGURATION, "Resources/Scripts/Levels/"}};
    for (const auto& c : cases)
        EXPECT_STREQ(Manager()->GetResourceDirectory(c.type), c.directory) << c.type;
    // Several types may share a printed name, so the name cannot be used to get back to the type.
    EXPECT_STREQ(GetResourceTypeName(RESOURCE_BOSS_SETTINGS), "Resource");
    EXPECT_STREQ(GetResourceTypeName(RESOURCE_LEVEL_RANDOM_CONFIGURATION), "Level Random Configuration");
}

}  // namespace
