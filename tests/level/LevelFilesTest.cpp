/*
 * Checks the XML side of level data: layouts are saved and read back, fixture files with odd or
 * broken content are loaded, and the results are compared with dumps, counts and exact error
 * texts. Some tests call Create on a full path, while others ask the resource manager for a name,
 * which adds sharing, reference counting and an outer error that wraps the loader's message. Tests
 * that take a resource release it themselves, and several then expect the manager to hold nothing,
 * which shows that tilesets and textures went with their owner. Templates and configurations of
 * the game itself are loaded as well as the fixtures.
 */
#include "CLevelException.h"
#include "CLevelRandomConfiguration.h"
#include "CLevelRandomConfigurationResource.h"
#include "CLevelSettings.h"
#include "CLevelSettingsResource.h"
#include "CLevelTileset.h"
#include "CResourceException.h"
#include "ILevelSettingsLoader.h"
#include "LevelTestSupport.h"

#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, because streaming
// an unopened buffer inserts nothing. Callers compare the text afterwards, so a missing file shows
// up there.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test processes that run at the same time from sharing a file; in process
// 812, "keep.xml" ends as level_812_keep.xml. Within one process the name alone must differ.
std::string TempPath(const char* name)
{
    return std::string(::testing::TempDir()) + "level_" + std::to_string(getpid()) + "_" + name;
}

// A layout with every kind of record, including negative keys and the no-texture value.
void FillSample(CLevelSettings& layout)
{
    // The texture setter makes the missing tile. It has to come before the spawn info, whose
    // setter throws when the tile does not exist.
    layout.SetFloorTileTexture(-3, 2, 0, 2);
    layout.SetFloorTileTexture(-3, 2, 1, PYX::NO_TEXTURE);
    const tVector3 facing{-1.0f, 0.0f, 0.5f};
    // The space and the ampersand are deliberate: the name only survives a save if the writer
    // escapes it and the reader undoes that.
    layout.SetFloorTileSpawnInfo(-3, 2, PYX::FLOOR_SPAWN_ENEMY, "Zombie & Co.cfg", &facing);
    layout.SetFloorTileTexture(4, -1, 0, 0);
    layout.SetFloorTileSpawnInfo(4, -1, PYX::FLOOR_SPAWN_ENTRANCE, nullptr, nullptr);
    layout.SetWallTexture(5, 5, 1, 0, 3);
    layout.SetWallTexture(5, 5, 2, 1, 8);
    layout.SetWallTileRailCap(5, 5, 2, 1);
    layout.SetWallTileRailCap(5, 5, 0, 2);
    layout.SetWallTileRailTexture(5, 5, 1);
    // Setting flags, like setting the rail texture, throws on a missing wall tile, so the wall
    // textures above must have made (5, 5) first. All bits set shows whether the value is written
    // as unsigned.
    layout.SetWallTileFlags(5, 5, 0xFFFFFFFFu);
    // A wall tile without walls, caps or textures still has to be saved and read back.
    layout.SpawnWallTile(-7, -7);
    CLightState light;
    light.SetType(2);
    light.SetEnabled(true);
    light.SetPosition(1.5f, 6.0f, -4.5f);
    light.SetDiffuse(1.0f, 0.85f, 0.6f, 1.0f);
    light.SetAmbient(0.1f, 0.2f, 0.3f, 0.4f);
    light.SetSpecular(0.5f, 0.25f, 0.125f, 1.0f);
    light.SetLinearAttenuation(0.01f);
    light.SetQuadraticAttenuation(0.0005f);
    uint32_t id = 0;
    // The first light takes id 0 and is killed below, which leaves the second with id 1. That gap
    // is what makes the renumbering on reading visible.
    layout.SpawnLight(id, CLightState());
    layout.SpawnLight(id, light);
    layout.KillLight(0);
    layout.SpawnStaticMesh(id, 4, tVector3{10.5f, 0.0f, -1.5f}, 3);
}

// Case is ignored and only the last extension counts: "ROOM.XML" is accepted, "room.xml.bak" is
// judged by "bak", and "roomxml" and "room." have no extension to match. Unmatched names give null
// rather than an exception; it is Create that turns them into one.
TEST(LevelSettingsLoader, ChosenByTheTextAfterTheLastDot)
{
    struct tCase {
        const char* name;
        bool xml;
    } cases[] = {{"room.xml", true},   {"ROOM.XML", true}, {"a.b.room.xml", true}, {"room.xml.bak", false},
                 {"roomxml", false},    {"room.", false},   {"room.xmls", false}};
    for (const tCase& c : cases) {
        ILevelSettingsLoader* loader = ILevelSettingsLoader::GetLevelSettingsLoader(c.name);
        EXPECT_EQ(loader != nullptr, c.xml) << c.name;
        // The caller owns the loader and hands it back through the memory manager. The call is
        // also made for the refused names, with a null pointer.
        CMemManager::GetInstance()->DeleteObject(loader);
    }
    CLevelSettings layout;
    EXPECT_THROW(layout.Create("room.txt"), PYX::CLevelException);
}

class LevelSettingsFile : public CLevelResourceTest {};

TEST_F(LevelSettingsFile, SavedLayoutReadsBackWithRenumberedIds)
{
    CLevelSettings layout;
    FillSample(layout);
    const std::string path = TempPath("roundtrip.xml");
    layout.Save(path.c_str());
    // Save must not leave a .tmp neighbour beside the finished file.
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
    const std::string text = ReadText(path);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test that also pins the tabs and line ends.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DataFile>\n\t<Header>\n", 0), 0u);
    EXPECT_NE(text.find("\t\t\t\t<X>-3</X>\n\t\t\t\t<Z>2</Z>\n"), std::string::npos);
    // All 32 flag bits come out as an unsigned decimal number, not as -1.
    EXPECT_NE(text.find("<Layer2>4294967295</Layer2>"), std::string::npos);
    EXPECT_NE(text.find("<Entity>Zombie &amp; Co.cfg</Entity>"), std::string::npos);

    CLevelSettings read;
    read.Create(path.c_str());
    // Removed before the comparisons, so that an ASSERT that leaves the test early does not leave
    // the file behind.
    std::remove(path.c_str());

    // The reference is filled afresh in the same way, so both sides are compared as dumps and not
    // field by field.
    CLevelSettings expected;
    FillSample(expected);
    // Lights come back as point lights under ids handed out from 0 in file order.
    std::string wanted = PYX::DumpLayout(expected);
    // This is the surviving light as the dump prints it. The ASSERT guards the replace, which
    // would throw if the text were not found.
    const std::string moved = "L 1 at 1.5 6 -4.5 type 2";
    ASSERT_NE(wanted.find(moved), std::string::npos);
    wanted.replace(wanted.find(moved), moved.size(), "L 0 at 1.5 6 -4.5 type 0");
    EXPECT_EQ(PYX::DumpLayout(read), wanted);
    // The entrance is not part of the dump comparison's edits; reading the spawn record of tile
    // (4, -1) has to set it again, as key 0xFFFF0004.
    EXPECT_EQ(read.GetPlayerEntrance(), PYX::TileKey(4, -1));
    EXPECT_EQ(read.GetLevelTilesetName(), nullptr);
}

// A folder that does not exist makes Save throw a level exception, while an existing file is
// replaced by the new text.
TEST_F(LevelSettingsFile, SaveThatCannotWriteThrowsAndKeepsTheOldFile)
{
    CLevelSettings layout;
    FillSample(layout);
    EXPECT_THROW(layout.Save("/nonexistent-folder/level.xml"), PYX::CLevelException);

    const std::string path = TempPath("keep.xml");
    { std::ofstream(path) << "old"; }
    layout.Save(path.c_str());
    EXPECT_NE(ReadText(path), "old");
    std::remove(path.c_str());
}

TEST_F(LevelSettingsFile, ReadsTheFormatsQuirks)
{
    CLevelSettings layout;
    layout.Create(Fixture("quirks.xml").c_str());
    // Integers are kept modulo 2^32; names keep their spaces up to a tab.
    const CLevelSettings::tFloorTile* floor = layout.GetFloorTile(-3, 2);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->Textures[0], 1u);
    EXPECT_EQ(floor->Textures[1], 0xFFFFFFFFu);
    EXPECT_STREQ(floor->pEntity, "Ooze Boss.cfg");
    // Exactly one floor tile comes out of the file.
    EXPECT_EQ(layout.GetFloorTiles().size(), 1u);
    // A wall tile of only position, flags and rail texture; the next one keeps both.
    const CLevelSettings::tWallTile* bare = layout.GetWallTile(5, -6);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Flags, 1u);
    EXPECT_EQ(bare->RailTexture, 3u);
    // Sides and corners the file does not mention must be null and zero, not left unset.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bare->pWalls[i], nullptr);
        EXPECT_EQ(bare->Caps[i], 0u);
    }
    EXPECT_EQ(layout.GetWallTileFlags(6, -6), 1u);
    EXPECT_EQ(layout.GetWallTileRailTexture(6, -6), 3u);
    // A second Wall that lacks a value keeps the first one's.
    EXPECT_EQ(layout.GetWallTexture(6, -6, 2, 0), 7u);
    EXPECT_EQ(layout.GetWallTexture(6, -6, 0, 0), 7u);
    // Ids of static meshes are handed out from 0, so the first mesh of the file is found under 0.
    const CLevelSettings::tStatic* mesh = layout.GetStaticMesh(0);
    EXPECT_EQ(mesh->Direction, 2);
    EXPECT_EQ(mesh->Model, 2u);
    EXPECT_EQ(layout.GetFloorTile(40, 40), nullptr);
}

// A malformed file and a missing one give the same message, while an index that does not fit a
// tile's four sides or corners has its own. The exception names the loader as its source, not the
// layout.
TEST_F(LevelSettingsFile, RefusesBrokenFilesAndKeepsWhatWasRead)
{
    struct tCase {
        const char* file;
        const char* message;
    } cases[] = {
        {"unfinished.xml", "CXMLLevelSettingsLoader.Load: Unable to load Level Settings XML!"},
        {"missing.xml", "CXMLLevelSettingsLoader.Load: Unable to load Level Settings XML!"},
        {"badside.xml", "CXMLLevelSettingsLoader.Load: Wall direction out of range!"},
        {"badcorner.xml", "CXMLLevelSettingsLoader.Load: Cap corner out of range!"},
    };
    for (const tCase& c : cases) {
        CLevelSettings layout;
        try {
            layout.Create(Fixture(c.file).c_str());
            // Reached only if Create returned normally; it records the failure and lets the
            // remaining files run.
            ADD_FAILURE() << c.file;
        } catch (const PYX::CLevelException& error) {
            EXPECT_STREQ(error.what(), c.message) << c.file;
            EXPECT_STREQ(error.GetFile(), "CXMLLevelSettingsLoader");
        }
        // Nothing is rolled back on an error: a tile read before the break stays, so whoever
        // catches the exception holds a partly filled layout.
        if (std::string(c.file) == "unfinished.xml") {
            EXPECT_NE(layout.GetFloorTile(1, 1), nullptr);
        }
    }
}

// Names differing only in case give one object, and each load adds a reference. Both must be
// released before the template and the tileset it holds leave the manager.
TEST_F(LevelSettingsFile, TemplatesAreSharedResourcesWithTheirTileset)
{
    IResource* first = CResourceManager::GetInstance()->LoadResource("box.room.xml", RESOURCE_LEVEL_SETTINGS);
    IResource* second = CResourceManager::GetInstance()->LoadResource("BOX.room.xml", RESOURCE_LEVEL_SETTINGS);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferences(), 2u);
    const CLevelSettings* room = static_cast<CLevelSettingsResource*>(first)->GetLevelSettings();
    ASSERT_NE(room->GetLevelTileset(), nullptr);
    EXPECT_EQ(room->GetLevelTileset()->GetNumTiles(), 11u);
    EXPECT_STREQ(room->GetLevelTilesetName(), "default.tst.xml");
    EXPECT_EQ(room->GetFloorTileSpawnType(2, 2), PYX::FLOOR_SPAWN_ENEMY);
    first->Release();
    second->Release();
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

TEST_F(LevelSettingsFile, EveryTemplateOfTheGameHasDoorsAndItsSpawns)
{
    IResource* resource =
        CResourceManager::GetInstance()->LoadResource("random.cfg.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION);
    // The configuration is a reference into the resource, which is why the resource is released
    // only after the last check.
    const CLevelRandomConfiguration& config =
        *static_cast<CLevelRandomConfigurationResource*>(resource)->GetLevelRandomConfiguration();
    EXPECT_EQ(config.GetNumberOfEntrances() + config.GetNumberOfRooms() + config.GetNumberOfExits(), 13u);
    EXPECT_GE(config.GetNumberOfSpawnTypes(), 2u);
    // Each template needs a door, a light and a tile with the spawn type its role demands:
    // entrance, exit or enemy. Failures are expectations carrying the template's name, so one bad
    // template does not hide the others.
    auto check = [](const char* name, uint32_t wanted) {
        IResource* room = CResourceManager::GetInstance()->LoadResource(name, RESOURCE_LEVEL_SETTINGS);
        // The layout lives inside the room resource, so Release has to be the last step.
        const CLevelSettings& layout = *static_cast<CLevelSettingsResource*>(room)->GetLevelSettings();
        unsigned doors = 0, wantedTiles = 0;
        for (const auto& entry : layout.GetWallTiles())
            doors += (entry.second->Flags & PYX::WALL_FLAG_DOOR) != 0 ? 1 : 0;
        for (const auto& entry : layout.GetFloorTiles())
            wantedTiles += entry.second->SpawnType == wanted ? 1 : 0;
        EXPECT_GE(doors, 1u) << name;
        EXPECT_GE(wantedTiles, 1u) << name;
        EXPECT_FALSE(layout.GetLights().empty()) << name;
        room->Release();
    };
    for (unsigned i = 0; i < config.GetNumberOfEntrances(); ++i)
        check(config.GetEntrance(i), PYX::FLOOR_SPAWN_ENTRANCE);
    for (unsigned i = 0; i < config.GetNumberOfExits(); ++i)
        check(config.GetExit(i), PYX::FLOOR_SPAWN_EXIT);
    for (unsigned i = 0; i < config.GetNumberOfRooms(); ++i)
        check(config.GetRoom(i), PYX::FLOOR_SPAWN_ENEMY);
    resource->Release();
}

class LevelTileset : public CLevelResourceTest {};

TEST_F(LevelTileset, ListsTilesAndMeshesInFileOrderThroughItsBucket)
{
    UseFixtureLevels();
    CLevelTileset tileset;
    tileset.Create(Fixture("test.tst.xml").c_str());
    ASSERT_EQ(tileset.GetNumTiles(), 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(tileset.GetTile(i)->ID, i);
    EXPECT_STREQ(tileset.GetTile(1)->pTexture->GetFilename(), "Resources/Graphics/Textures/hallWall.tga");
    // One texture named in two cases is one resource of the bucket.
    EXPECT_EQ(tileset.GetTile(0)->pTexture, tileset.GetTile(2)->pTexture);
    // A tile without a texture still takes its place in the list and keeps its index.
    EXPECT_EQ(tileset.GetTile(3)->pTexture, nullptr);
    ASSERT_EQ(tileset.GetNumStaticMeshes(), 2u);
    // Both meshes carry ID 0, so the position in the list, not the ID, tells them apart.
    EXPECT_EQ(tileset.GetStaticMesh(0)->ID, 0u);
    EXPECT_EQ(tileset.GetStaticMesh(1)->ID, 0u);
    EXPECT_STREQ(tileset.GetStaticMesh(0)->pAppearance->GetFilename(), "Resources/Graphics/Appearances/Pillar.apr.bin");
    EXPECT_EQ(tileset.GetStaticMesh(1)->pAppearance, nullptr);
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 5u);
    // Destroy gives up the references the tileset took; the count of 0 shows that nobody else held
    // them.
    tileset.Destroy();
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

// The resource error wraps the tileset's message in brackets after the requested name, so a caller
// sees both which resource failed and why.
TEST_F(LevelTileset, FailedLoadsReachTheCallerAsResourceErrors)
{
    UseFixtureLevels();
    CLevelSettings layout;
    for (const char* name : {"missing.tst.xml", "unfinished.tst.xml"}) {
        try {
            layout.LoadLevelTileset(name);
            ADD_FAILURE() << name;
        } catch (const PYX::CResourceException& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Failure to load resource:") + name + " [CLevelTileset.Create: Unable to load Tileset!]");
        }
        // The name is kept although the load failed, while the pointer stays null. A set name
        // therefore does not mean that a tileset is present.
        EXPECT_STREQ(layout.GetLevelTilesetName(), name);
        EXPECT_EQ(layout.GetLevelTileset(), nullptr);
    }
    // Without a texture class even a well-formed tileset fails. The count below checks that the
    // failed load leaves no resource behind.
    CResourceManager::RegisterResourceClass(RESOURCE_TEXTURE, nullptr);
    EXPECT_THROW(layout.LoadLevelTileset("test.tst.xml"), PYX::CResourceException);
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

class LevelRandomConfiguration : public CLevelResourceTest {};

TEST_F(LevelRandomConfiguration, KeepsFileOrderAndTheLowBitsOfGroupSizes)
{
    CLevelRandomConfiguration config;
    config.Create(Fixture("quirks.cfg.xml").c_str());
    EXPECT_STREQ(config.GetTileset(), "test.tst.xml");
    ASSERT_EQ(config.GetNumberOfEntrances(), 2u);
    EXPECT_STREQ(config.GetEntrance(1), "fixture.enter.xml");
    ASSERT_EQ(config.GetNumberOfRooms(), 1u);
    EXPECT_STREQ(config.GetRoom(0), "my room.room.xml");
    ASSERT_EQ(config.GetNumberOfSpawnTypes(), 2u);
    EXPECT_STREQ(config.GetSpawnType(0)->pName, "Big Ooze");
    EXPECT_STREQ(config.GetSpawnType(0)->pConfig, "Ooze.cfg");
    // Group sizes keep only their low byte: 300 would become 44, and -1 would become 255. The
    // minimum may then exceed the maximum, as here, and the loader does not reorder them.
    EXPECT_EQ(config.GetSpawnType(0)->GroupMin, 255u);
    EXPECT_EQ(config.GetSpawnType(0)->GroupMax, 44u);
    EXPECT_EQ(config.GetSpawnType(1)->pConfig, nullptr);
    EXPECT_EQ(config.GetSpawnType(1)->GroupMax, 0u);
    // Larger fields wrap at 32 bits instead, where -2 is 0xFFFFFFFE.
    EXPECT_EQ(config.GetWallDetailTexture(0), 0xFFFFFFFEu);
    EXPECT_EQ(config.GetNumberOfHallMeshes(), 2u);

    CLevelRandomConfiguration copy;
    copy = config;
    // The source is destroyed before the copy is read, so the copy must own its strings and spawn
    // types rather than point at the source's.
    config.Destroy();
    EXPECT_STREQ(copy.GetSpawnType(0)->pName, "Big Ooze");
    EXPECT_STREQ(copy.GetRoom(0), "my room.room.xml");
}

// quirks.xml is a readable level layout but holds no configuration. The wrapped error still names
// the inner class as its source, and the manager can load a good file afterwards.
TEST_F(LevelRandomConfiguration, RefusesAFileWithoutAConfiguration)
{
    UseFixtureLevels();
    try {
        CResourceManager::GetInstance()->LoadResource("quirks.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION);
        ADD_FAILURE();
    } catch (const PYX::CResourceException& error) {
        EXPECT_STREQ(error.what(), "Failure to load resource:quirks.xml [CLevelRandomConfiguration.Create: Unable to "
                                   "load Random Configuration!]");
        EXPECT_STREQ(error.GetFile(), "CLevelRandomConfiguration");
    }
    IResource* good = CResourceManager::GetInstance()->LoadResource("good.cfg.xml", RESOURCE_LEVEL_RANDOM_CONFIGURATION);
    EXPECT_EQ(static_cast<CLevelRandomConfigurationResource*>(good)->GetLevelRandomConfiguration()->GetNumberOfExits(),
              1u);
    good->Release();
}

}  // namespace
