/*
 * Checks random level generation from its search parts up to whole dungeons. The heap and the path
 * search are driven directly on small inputs, while complete layouts are built from a
 * configuration, a seed and a room count. Generate turns such a layout into text, which is set
 * against a second run, a separate tool's output, committed dumps or digests. Other tests walk the
 * generated tiles, lights and meshes themselves, or check the exception a bad configuration
 * raises. UseFixtureLevels has to be called before a fixture configuration is loaded by name.
 */
#include "CLevelException.h"
#include "CLevelHallBuilder.h"
#include "CLevelHallSearch.h"
#include "CLevelSettings.h"
#include "CResourceException.h"
#include "LevelTestSupport.h"
#include "LevelTile.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each call builds its own CLevelSettings, so nothing of one dungeon's layout carries over into
// the next and equal dumps mean that the same inputs led to the same result.
std::string Generate(unsigned rooms, unsigned seed, const char* config = "random.cfg.xml")
{
    CLevelSettings layout;
    layout.GenerateRandom(config, seed, rooms);
    return PYX::DumpLayout(layout);
}

// Runs dungeon_dump as a child process and collects its standard output. If the pipe cannot be
// opened the result is empty, which no caller's comparison accepts because the expected text
// starts with Header.
std::string ToolOutput(unsigned rooms, unsigned seed)
{
    const std::string command =
        std::string(MURKHAVEN_BIN_DIR) + "/dungeon_dump " + std::to_string(rooms) + " " + std::to_string(seed);
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t got = 0;
    // The buffer is not null-terminated, so exactly the number of bytes read is appended. A count
    // of 0 means the end of the output or a read error.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    // Waits for the child, so it comes after the output is read to its end; a child blocked on a
    // full pipe would otherwise not finish normally. A non-zero status fails the test, but the
    // text is still returned.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// The line that the tool prints ahead of its dump and that Generate leaves out, for example
// "dungeon rooms 5 seed 977". Comparisons with tool output, committed dumps and digests put it in
// front.
std::string Header(unsigned rooms, unsigned seed)
{
    return "dungeon rooms " + std::to_string(rooms) + " seed " + std::to_string(seed) + "\n";
}

class DungeonGenerator : public CLevelResourceTest {};

// Pushes and pops the same nodes through CHeap and std::priority_queue and compares pointers, not
// F values. Nodes with equal F must therefore leave in the same order too, which ties the heap to
// the standard one's way of sifting and not merely to a sorted result.
TEST(HallSearchHeap, PopsInTheOrderOfTheStandardHeap)
{
    // std::priority_queue keeps the greatest element on top, so comparing with greater-than brings
    // the smallest F there.
    struct tGreater {
        bool operator()(const CLevelHallSearch::tNode* a, const CLevelHallSearch::tNode* b) const { return a->F > b->F; }
    };
    // A fixed seed makes the mix of pushes and pops the same on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    // Sized once up front, because both heaps hold pointers into this vector and growing it would
    // leave them dangling.
    std::vector<CLevelHallSearch::tNode> nodes(4000);
    CLevelHallSearch::CHeap heap;
    std::priority_queue<CLevelHallSearch::tNode*, std::vector<CLevelHallSearch::tNode*>, tGreater> reference;
    size_t made = 0;
    for (int round = 0; round < 6000; ++round) {
        // While nodes remain, about two rounds in three push, and an empty heap forces a push.
        // Once all 4000 are used, the remaining rounds only pop, or do nothing if the heap is
        // empty.
        if (made < nodes.size() && (reference.empty() || random() % 3 != 0)) {
            CLevelHallSearch::tNode* node = &nodes[made++];
            node->F = static_cast<uint16_t>(random() % 12);  // many ties
            heap.Push(node);
            reference.push(node);
        } else if (!reference.empty()) {
            // Pop both removes and returns the node, while the reference needs top and then pop.
            ASSERT_EQ(heap.Pop(), reference.top());
            reference.pop();
        }
    }
    // Empties what the rounds left over, so the order is also checked as the heap shrinks to its
    // last node.
    while (!reference.empty()) {
        ASSERT_EQ(heap.Pop(), reference.top());
        reference.pop();
    }
    EXPECT_TRUE(heap.Empty());
}

// Runs one search object twice on the same layout, first with the start door open and then with it
// walled in, to cover both ways Find can end.
TEST(HallSearch, FindsAPathFromTheGoalDoorAndGivesUpOnAnEnclosedStart)
{
    CLevelSettings layout;
    CLevelSettings::tTileKindMap kinds;
    // Goal door at (0, 0); a start door at (6, 2) out in the open.
    layout.SpawnWallTile(0, 0);
    layout.SpawnWallTile(6, 2);
    kinds[PYX::TileKey(0, 0)] = 2;
    CLevelHallSearch search(layout, kinds);
    CLevelHallSearch::tNode* found = search.Find(PYX::TileKey(0, 0), PYX::TileKey(6, 2), 10000);
    ASSERT_NE(found, nullptr);
    int steps = 0;
    // The parent links lead back to the root of the search, which lies on the goal door at (0, 0).
    // Eight links equal 6 + 2, the distance between the doors in side steps, so the path makes no
    // detour.
    const CLevelHallSearch::tNode* node = found;
    for (; node->pParent != nullptr; node = node->pParent)
        ++steps;
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(node->X, 0);
    EXPECT_EQ(node->Z, 0);
    EXPECT_EQ(node->DX, -1);

    // Wall tiles on all four sides of the start door: the search would flood the
    // open ground for ever, so it stops at its limit.
    for (int side = 0; side < 4; ++side)
        layout.SpawnWallTile(static_cast<int16_t>(6 + PYX::SIDE_DX[side]), static_cast<int16_t>(2 + PYX::SIDE_DZ[side]));
    // The walls were added after the search object was made, so it has to see the layout as it is
    // at the time of this call.
    EXPECT_EQ(search.Find(PYX::TileKey(0, 0), PYX::TileKey(6, 2), 5000), nullptr);
    // Exactly the limit: the nodes of the first search must not be counted in, and none may be
    // made beyond 5000.
    EXPECT_EQ(search.GetNumberOfNodes(), 5000u);
}

TEST_F(DungeonGenerator, SameInputsGiveTheSameDungeonInOneProcessAndInTwo)
{
    for (unsigned rooms = 2; rooms <= 7; ++rooms) {
        for (unsigned seed : {1u, 977u, 38940u}) {
            const std::string first = Generate(rooms, seed);
            EXPECT_EQ(Generate(rooms, seed), first) << rooms << "-" << seed;
            // The tool runs for one seed per room count, and twice: separate processes can expose
            // a result that hangs on process state, such as addresses, which two calls in one
            // process might share.
            if (seed == 977u) {
                EXPECT_EQ(ToolOutput(rooms, seed), Header(rooms, seed) + first);
                EXPECT_EQ(ToolOutput(rooms, seed), Header(rooms, seed) + first);
            }
        }
    }
    // Guards the checks above, which a generator that ignored its seed would also pass.
    EXPECT_NE(Generate(5, 1), Generate(5, 2));
}

TEST_F(DungeonGenerator, MatchesTheCommittedDumps)
{
    // Pairs of room count and seed that also form the file name: {3, 38940} is compared with
    // 3-38940.txt.
    const unsigned cases[][2] = {{2, 1}, {3, 38940}, {4, 1}, {5, 20261218}, {6, 977}, {7, 123456789}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c[0]) + "-" + std::to_string(c[1]) + ".txt";
        std::ifstream file(std::string(MURKHAVEN_FIXTURES) + "/dungeons/" + name);
        ASSERT_TRUE(file.good()) << name;
        std::stringstream golden;
        golden << file.rdbuf();
        EXPECT_EQ(Header(c[0], c[1]) + Generate(c[0], c[1]), golden.str()) << name;
    }
}

// Floor tiles reachable from the entrance, moving between tiles that share a side.
std::set<uint32_t> Reachable(const CLevelSettings& layout, uint32_t start)
{
    // The start counts as seen from the outset, so it is not queued a second time when a neighbour
    // leads back to it.
    std::set<uint32_t> seen{start};
    std::vector<uint32_t> open{start};
    while (!open.empty()) {
        const uint32_t key = open.back();
        open.pop_back();
        for (uint32_t side = 0; side < PYX::NUM_SIDES; ++side) {
            // The sum is an int and is narrowed back to the 16-bit grid, so a step past one edge
            // comes out at the opposite one: 32767 + 1 becomes -32768.
            const int16_t x = static_cast<int16_t>(PYX::TileKeyX(key) + PYX::SIDE_DX[side]);
            const int16_t z = static_cast<int16_t>(PYX::TileKeyZ(key) + PYX::SIDE_DZ[side]);
            // insert reports true only the first time a key goes in, so a tile is opened once and
            // the walk ends even where halls form loops.
            if (layout.GetFloorTile(x, z) != nullptr && seen.insert(PYX::TileKey(x, z)).second)
                open.push_back(PYX::TileKey(x, z));
        }
    }
    return seen;
}

// Leaves out the square root, so callers compare with the square of the distance they mean.
float DistanceSq(const tVector3& a, const tVector3& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

// Checks one entrance, one exit, every floor tile reachable, and the spacing of lights and enemy
// spawn points. A failed ASSERT leaves only this function, so the caller has to look at
// HasFatalFailure to stop.
void ExpectSound(const CLevelSettings& layout, const std::string& what)
{
    std::vector<uint32_t> entrances, exits, spawns;
    for (const auto& entry : layout.GetFloorTiles()) {
        if (entry.second->SpawnType == PYX::FLOOR_SPAWN_ENTRANCE)
            entrances.push_back(entry.first);
        else if (entry.second->SpawnType == PYX::FLOOR_SPAWN_EXIT)
            exits.push_back(entry.first);
        else if (entry.second->SpawnType == PYX::FLOOR_SPAWN_ENEMY)
            spawns.push_back(entry.first);
    }
    // This must hold before the walk below, which starts from the first entrance and would have
    // none to read if the list were empty.
    ASSERT_EQ(entrances.size(), 1u) << what;
    ASSERT_EQ(exits.size(), 1u) << what;
    const std::set<uint32_t> reached = Reachable(layout, entrances[0]);
    for (const auto& entry : layout.GetFloorTiles()) {
        ASSERT_EQ(reached.count(entry.first), 1u) << what << ": floor (" << PYX::TileKeyX(entry.first) << ", "
                                                  << PYX::TileKeyZ(entry.first) << ") cannot be reached";
    }
    // Hall lights are the generator's own (their attenuation); they keep 10 units
    // from every other light.
    for (const auto& hall : layout.GetLights()) {
        if (hall.second->Light.GetLinearAttenuation() != 0.001f)
            continue;
        for (const auto& other : layout.GetLights()) {
            if (other.first == hall.first)
                continue;
            // 100 is the square of the 10 units. Only pairs with a hall light are measured; two
            // lights that came with room templates may stand closer together.
            ASSERT_GE(DistanceSq(hall.second->Light.GetPosition(), other.second->Light.GetPosition()), 100.0f)
                << what << ": lights " << hall.first << " and " << other.first;
        }
    }
    for (size_t i = 0; i < spawns.size(); ++i) {
        for (size_t j = i + 1; j < spawns.size(); ++j) {
            const int dx = PYX::TileKeyX(spawns[i]) - PYX::TileKeyX(spawns[j]);
            const int dz = PYX::TileKeyZ(spawns[i]) - PYX::TileKeyZ(spawns[j]);
            // Tiles are 3 units wide, so 9 times the squared tile distance is the squared distance
            // in units. Offsets of (3, 2) give 9 * 13 = 117 and fail, while (4, 0) gives 9 * 16 =
            // 144 and passes.
            ASSERT_GE(9 * (dx * dx + dz * dz), 125) << what << ": spawn points " << i << " and " << j;
        }
    }
}

// Covers 25 seeds for each of six room counts, 150 dungeons in all. The factor 7919 spreads the
// seeds out, from 7919 to 197975.
TEST_F(DungeonGenerator, EveryDungeonIsSoundForPlay)
{
    for (unsigned rooms = 2; rooms <= 7; ++rooms) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            CLevelSettings layout;
            layout.GenerateRandom("random.cfg.xml", seed * 7919u, rooms);
            ExpectSound(layout, std::to_string(rooms) + "-" + std::to_string(seed * 7919u));
            // Stops at the first unsound dungeon, whose room count and seed are named in the
            // message.
            if (HasFatalFailure())
                return;
        }
    }
}

// The seed whose entrance (from a list of one) is turned the given number of times:
// one draw picks the entrance, the next one the turn.
unsigned SeedForTurn(int turn)
{
    // The loop has no upper bound and ends at the first seed whose second draw gives the wanted
    // turn.
    for (unsigned seed = 1;; ++seed) {
        PYX::Srand(seed);
        // Stands in for the draw that picks the entrance. If the generator came to draw more or
        // fewer numbers before the turn, the seeds found here would no longer give the turn asked
        // for.
        PYX::Rand();
        if (PYX::Rand() % 4 == turn)
            return seed;
    }
}

// Quarter turns about the origin on whole tile coordinates: (1, 0) becomes (0, 1), (-1, 0) and (0,
// -1) for turns 1 to 3. The results can be negative, so callers move them by the minimum corner
// afterwards.
void Turn(int turn, int x, int z, int& outX, int& outZ)
{
    const int turned[4][2] = {{x, z}, {-z, x}, {-x, -z}, {z, -x}};
    outX = turned[turn][0];
    outZ = turned[turn][1];
}

// A tile spans 3 units up from 3x but 3 units down from 3z: tile (2, 1) covers x from 6 to 9 and z
// from 0 to 3. The upper bounds are excluded, so a point on a shared edge belongs to one tile
// only.
void ExpectWithinTile(const tVector3& p, int x, int z, const char* what)
{
    EXPECT_TRUE(p.x >= 3.0f * x && p.x < 3.0f * x + 3.0f && p.z >= 3.0f * z - 3.0f && p.z < 3.0f * z)
        << what << " at " << p.x << ", " << p.z << " is not on tile " << x << ", " << z;
}

// Works out from the unturned template where each thing should stand after each of the four turns,
// then looks it up in the generated dungeon.
TEST_F(DungeonGenerator, TurnedRoomsKeepTheirShapeAndWhatStandsInThem)
{
    UseFixtureLevels();
    CLevelSettings source;
    source.Create(Fixture("turn.enter.xml").c_str());
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        int minX = 32767, minZ = 32767;
        auto widen = [&](uint32_t key) {
            int x = 0, z = 0;
            Turn(turn, PYX::TileKeyX(key), PYX::TileKeyZ(key), x, z);
            minX = std::min(minX, x);
            minZ = std::min(minZ, z);
        };
        // Both floor and wall tiles widen the corner, since either kind may lie outermost. The
        // target function below reads the finished minimum, so both loops have to run first.
        for (const auto& entry : source.GetFloorTiles())
            widen(entry.first);
        for (const auto& entry : source.GetWallTiles())
            widen(entry.first);
        // The entrance's minimum corner lands on tile (0, 0).
        auto target = [&](uint32_t key, int& x, int& z) {
            Turn(turn, PYX::TileKeyX(key), PYX::TileKeyZ(key), x, z);
            x -= minX;
            z -= minZ;
        };
        CLevelSettings layout;
        // Two rooms are just the entrance and the exit, and the seed is chosen so that the
        // entrance gets this turn.
        layout.GenerateRandom("turn.cfg.xml", SeedForTurn(turn), 2);

        for (const auto& entry : source.GetFloorTiles()) {
            int x = 0, z = 0;
            target(entry.first, x, z);
            const CLevelSettings::tFloorTile* floor = layout.GetFloorTile(static_cast<int16_t>(x), static_cast<int16_t>(z));
            ASSERT_NE(floor, nullptr);
            EXPECT_EQ(floor->SpawnType, entry.second->SpawnType);
            EXPECT_EQ(floor->Textures[0], entry.second->Textures[0]);
            if (entry.second->SpawnType == PYX::FLOOR_SPAWN_ENTRANCE) {
                // (1, 0, 0) turned: (1, 0, 0), (0, 0, 1), (-1, 0, 0), (0, 0, -1).
                const float expected[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                // Compared exactly, so the turned vector may carry no rounding error; a negative
                // zero still equals 0.
                EXPECT_EQ(floor->Orientation.x, expected[turn][0]);
                EXPECT_EQ(floor->Orientation.z, expected[turn][1]);
            }
        }
        // The wall left of the pillar faces +x in the template.
        int wallX = 0, wallZ = 0;
        target(PYX::TileKey(-3, -1), wallX, wallZ);
        // The side number goes up with the turn and wraps: side 1 becomes 2, 3 and then 0.
        EXPECT_NE(layout.GetWall(static_cast<int16_t>(wallX), static_cast<int16_t>(wallZ), static_cast<int16_t>((1 + turn) % 4)),
                  nullptr);

        // The entrance is placed first, so its light is expected under number 0, and its two
        // meshes below under 0 and 1.
        const CLevelSettings::tLight* light = layout.GetLight(0);
        int x = 0, z = 0;
        target(PYX::TileKey(0, -1), x, z);
        ExpectWithinTile(light->Light.GetPosition(), x, z, "light");
        EXPECT_EQ(light->Light.GetPosition().y, 6.0f);
        const int16_t directions[2] = {1, 2};
        const int16_t tiles[2][2] = {{-2, -1}, {-1, -1}};
        for (uint32_t id = 0; id < 2; ++id) {
            const CLevelSettings::tStatic* mesh = layout.GetStaticMesh(id);
            target(PYX::TileKey(tiles[id][0], tiles[id][1]), x, z);
            ExpectWithinTile(mesh->Position, x, z, "static mesh");
            // Mesh directions count the other way from wall sides, so the turn is subtracted.
            // Adding 4 first keeps the value from going negative: direction 1 after three turns is
            // (1 + 4 - 3) % 4 = 2.
            EXPECT_EQ(mesh->Direction, (directions[id] + 4 - turn) % 4);
        }
    }
}

TEST_F(DungeonGenerator, AGeneratedDungeonSurvivesSaveAndLoad)
{
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 4242, 7);
    // The process number keeps test processes running at the same time from writing to one file.
    const std::string path = std::string(::testing::TempDir()) + "dungeon_" + std::to_string(getpid()) + ".xml";
    layout.Save(path.c_str());
    CLevelSettings read;
    read.Create(path.c_str());
    // Removed as soon as it has been read, so a failed expectation further down leaves no file
    // behind.
    std::remove(path.c_str());
    EXPECT_STREQ(read.GetLevelTilesetName(), "default.tst.xml");
    // The file keeps no light type: lights read back as point lights. The generator
    // copies spawn types without recording the entrance and exit keys; the reader
    // records them.
    std::string expected = PYX::DumpLayout(layout);
    // Both texts are 11 characters long and the new one no longer matches, so searching again from
    // the same position moves on to the next light.
    for (size_t at = expected.find(" type 1 on "); at != std::string::npos; at = expected.find(" type 1 on ", at))
        expected.replace(at, 11, " type 0 on ");
    EXPECT_EQ(layout.GetPlayerEntrance(), PYX::NO_TILE);
    EXPECT_EQ(read.GetFloorTile(PYX::TileKeyX(read.GetPlayerEntrance()), PYX::TileKeyZ(read.GetPlayerEntrance()))->SpawnType,
              PYX::FLOOR_SPAWN_ENTRANCE);
    EXPECT_EQ(read.GetFloorTile(PYX::TileKeyX(read.GetPlayerExit()), PYX::TileKeyZ(read.GetPlayerExit()))->SpawnType,
              PYX::FLOOR_SPAWN_EXIT);
    char keys[64];
    std::snprintf(keys, sizeof keys, "entrance %08x exit %08x", read.GetPlayerEntrance(), read.GetPlayerExit());
    // The placeholder is 31 characters long, and %08x pads both keys to eight digits, so the
    // replacement has the same length.
    expected.replace(expected.find("entrance ffffffff exit ffffffff"), 31, keys);
    EXPECT_EQ(PYX::DumpLayout(read), expected);
}

// Counts 0 and 1 are treated as 2 instead of being refused, and a third room has to change the
// dungeon.
TEST_F(DungeonGenerator, RoomCountsUpToTwoPlaceOnlyTheEntranceAndTheExit)
{
    const std::string two = Generate(2, 5);
    EXPECT_EQ(Generate(1, 5), two);
    EXPECT_EQ(Generate(0, 5), two);
    EXPECT_NE(Generate(3, 5), two);
}

// Each configuration lacks one thing the generator must pick from. Three rooms are asked for so
// that a middle room and its halls are needed as well.
TEST_F(DungeonGenerator, RefusesWhatWouldDivideByZero)
{
    UseFixtureLevels();
    struct tCase {
        const char* config;
        unsigned rooms;
        const char* message;
    } cases[] = {
        {"noentrance.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no entrance!"},
        {"noexit.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no exit!"},
        {"noroom.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no room!"},
        {"nohallmesh.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no hall mesh!"},
        {"nofloordetail.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no floor detail!"},
        {"nowalldetail.cfg.xml", 3, "CLevelSettings.GenerateRandom: The random configuration has no wall detail!"},
        {"doorless.cfg.xml", 3, "CLevelSettings.SpawnRoom: The room template has no door!"},
    };
    for (const tCase& c : cases) {
        CLevelSettings layout;
        try {
            layout.GenerateRandom(c.config, 3, c.rooms);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << c.config;
        } catch (const PYX::CLevelException& error) {
            EXPECT_STREQ(error.what(), c.message) << c.config;
            EXPECT_STREQ(error.GetFile(), "CLevelSettings");
        }
    }
    // Without middle rooms an empty room list is never drawn from.
    CLevelSettings layout;
    // The same configuration was refused above for three rooms.
    layout.GenerateRandom("noroom.cfg.xml", 3, 2);
    EXPECT_FALSE(layout.GetFloorTiles().empty());
    // What was loaded is released again, and nothing leaks (the sanitizer checks).
    layout.Destroy();
    // Also covers the failed runs above: their layouts went out of scope in the loop, so a
    // resource reference they had left behind would still be counted here.
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

TEST_F(DungeonGenerator, ATemplateThatCannotLoadPassesTheResourceErrorOn)
{
    UseFixtureLevels();
    CLevelSettings layout;
    // The loader's own exception type has to arrive, not one wrapped as a level error.
    EXPECT_THROW(layout.GenerateRandom("missingroom.cfg.xml", 11, 4), PYX::CResourceException);
    // The entrance stands; the rooms' records and the references are gone.
    EXPECT_FALSE(layout.GetFloorTiles().empty());
    layout.Destroy();
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

// 64-bit FNV-1a, as the digests beside the committed dumps were made.
uint64_t Digest(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    // Read as unsigned, because a signed byte of 0x80 or more would be sign-extended and flip the
    // upper 56 bits of the hash too.
    for (const unsigned char c : text) {
        hash ^= c;
        // Unsigned multiplication wraps modulo 2 to the power of 64, as the hash requires.
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Larger dungeons too: lights, spawn points and halls crowd there, so every shortcut
// of the generator's searches is taken.
TEST_F(DungeonGenerator, LargerDungeonsMatchTheCommittedDigests)
{
    std::ifstream file(std::string(MURKHAVEN_FIXTURES) + "/dungeons/digests.txt");
    ASSERT_TRUE(file.good());
    unsigned checked = 0;
    std::string line;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with # hold no case; the others give room count, seed and
        // a hexadecimal digest.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        unsigned rooms = 0, seed = 0;
        std::string digest;
        ASSERT_TRUE(fields >> rooms >> seed >> digest) << line;
        EXPECT_EQ(Digest(Header(rooms, seed) + Generate(rooms, seed)), std::stoull(digest, nullptr, 16)) << line;
        ++checked;
    }
    // Without this count, a digest file that was cut short or empty would pass with few or no
    // comparisons.
    EXPECT_EQ(checked, 46u);
}

TEST_F(DungeonGenerator, RefusesMoreRoomsThanALevelSeedCarriesAndKeepsTheLayout)
{
    CLevelSettings layout;
    layout.GenerateRandom("random.cfg.xml", 5, 3);
    const std::string before = PYX::DumpLayout(layout);
    // The first count past the bound and the largest unsigned value.
    for (unsigned rooms : {256u, 4294967295u}) {
        try {
            layout.GenerateRandom("random.cfg.xml", 5, rooms);
            ADD_FAILURE() << rooms;
        } catch (const PYX::CLevelException& error) {
            EXPECT_STREQ(error.what(),
                         "CLevelSettings.GenerateRandom: The room count is above 255, the most a level can have!");
        }
        // The refusal has to come before the old layout is cleared.
        EXPECT_EQ(PYX::DumpLayout(layout), before);
    }
    // 255 rooms pass the bound: this configuration is refused next, for its own fault.
    UseFixtureLevels();
    try {
        // Shows that 255 itself is allowed without having to build so large a dungeon.
        layout.GenerateRandom("noentrance.cfg.xml", 5, 255);
        ADD_FAILURE();
    } catch (const PYX::CLevelException& error) {
        EXPECT_STREQ(error.what(), "CLevelSettings.GenerateRandom: The random configuration has no entrance!");
    }
}

TEST_F(DungeonGenerator, ACutOffRoomOrExitIsRefusedNamingItsTemplate)
{
    UseFixtureLevels();
    struct tCase {
        const char* config;
        unsigned rooms;
        unsigned seed;
        const char* message;
    } cases[] = {
        // The middle room's one door is walled in: no search leaves it.
        {"enclosed.cfg.xml", 3, 1, "CLevelSettings.GenerateRandom: No hall reaches the room enclosed.room.xml!"},
        {"enclosed.cfg.xml", 3, 2, "CLevelSettings.GenerateRandom: No hall reaches the room enclosed.room.xml!"},
        {"enclosed.cfg.xml", 3, 5, "CLevelSettings.GenerateRandom: No hall reaches the room enclosed.room.xml!"},
        // The hall reaches the exit room's door, but a wall stands before the exit.
        {"sealed.cfg.xml", 2, 1, "CLevelSettings.GenerateRandom: No hall reaches the exit of sealed.exit.xml!"},
        {"sealed.cfg.xml", 2, 4, "CLevelSettings.GenerateRandom: No hall reaches the exit of sealed.exit.xml!"},
        // Turned twice, the entrance's door lands thousands of tiles beyond the level
        // box: the search gives up before it gets there.
        {"far.cfg.xml", 2, SeedForTurn(2), "CLevelSettings.GenerateRandom: No hall reaches the room fixture.exit.xml!"},
    };
    for (const tCase& c : cases) {
        // The second run has to fail in the same way, so the first may leave nothing behind that
        // alters a later generation.
        for (int run = 0; run < 2; ++run) {
            CLevelSettings layout;
            try {
                layout.GenerateRandom(c.config, c.seed, c.rooms);
                ADD_FAILURE() << c.config << " " << c.seed;
            } catch (const PYX::CLevelException& error) {
                EXPECT_STREQ(error.what(), c.message) << c.config << " " << c.seed;
                EXPECT_STREQ(error.GetFile(), "CLevelSettings");
            }
        }
    }
}

// The template's bounding box covers nearly the whole 16-bit grid; walking it took
// a minute. Only its three tiles are copied.
TEST_F(DungeonGenerator, ATemplateSpanningTheGridIsCopiedTileByTile)
{
    UseFixtureLevels();
    CLevelSettings layout;
    layout.GenerateRandom("far.cfg.xml", SeedForTurn(0), 2);
    // Unturned, the minimum corner (-30000, -30000) lands on (0, 0); the far tile,
    // 60000 tiles on, comes round the 16-bit grid.
    const CLevelSettings::tFloorTile* entrance = layout.GetFloorTile(0, 0);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->SpawnType, PYX::FLOOR_SPAWN_ENTRANCE);
    EXPECT_NE(layout.GetFloorTile(0, 1), nullptr);  // the door, opened by the hall
    EXPECT_EQ(layout.GetWallTile(0, 1), nullptr);
    // The far corner lies at 30000 + 30000 = 60000, which as a 16-bit number is 60000 - 65536 =
    // -5536.
    const CLevelSettings::tFloorTile* far = layout.GetFloorTile(-5536, -5536);
    ASSERT_NE(far, nullptr);
    // The texture number marks this as the template's own tile, not one laid by a hall.
    EXPECT_EQ(far->Textures[0], 2u);
    // The exit room and one short hall: nothing else was made.
    EXPECT_LT(layout.GetFloorTiles().size(), 100u);
}

}  // namespace
