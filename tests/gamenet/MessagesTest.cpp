/*
 * Checks the byte layout of the game's messages against stored hex dumps, and checks which
 * messages the readers refuse. The table from Cases() pairs each dump with the builder call that
 * should produce it and a reader check that should accept it. The golden, truncation and
 * wrong-type tests walk that whole table, while the lying-field test borrows its readers and
 * patches single bytes of the dumps. The remaining tests build messages in a local buffer and read
 * them back to pin limits on names, chat, class lists and buffer size. A new message type
 * therefore needs a dump file and one table entry.
 */
#include "Messages.h"

#include "HexFixture.h"
#include "MessageBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace Messages;

namespace {

// The case's dump field doubles as the file's base name, so "chat" loads messages/chat.hex below
// the fixture directory.
std::string LoadDump(const std::string& name)
{
    return ReadHexFile(std::string(MURKHAVEN_FIXTURES) + "/messages/" + name + ".hex");
}

// Runs a builder with the full message size as its capacity, so a difference from a dump comes
// from the layout and not from lack of room.
std::string Built(const tMessageBuild& build)
{
    return BuiltMessage(build, kMaxMessageSize);
}

using tReader = std::function<bool(const std::string&)>;

bool Reads(const tReader& read, const std::string& message) { return read(message); }

// Makes one lobby record for the players message. The assignments follow MakeFresh so that the
// given values are the ones that remain, and snprintf cuts a name that is too long while still
// ending it with a zero.
tLobbyPlayer Player(uint8_t index, uint8_t active, uint8_t ready, int8_t cls, const char* name)
{
    tLobbyPlayer player;
    player.MakeFresh(index);
    player.m_nActive = active;
    player.m_nReady = ready;
    player.m_nClass = cls;
    std::snprintf(player.m_Name, sizeof player.m_Name, "%s", name);
    return player;
}

// The order matters: a class index counts into this list, so index 2 is Druid.cfg.
const std::vector<std::string> kClasses = {"Warrior.cfg", "Wizard.cfg", "Druid.cfg"};

// One message type seen from both sides. The builder takes a buffer and its capacity and returns
// the length written; the reader check returns true just when the message is accepted and its
// fields hold the expected values.
struct tCase {
    const char* dump;
    std::function<int16_t(char*, int)> build;
    tReader read;  // reads the dump back and checks its fields
    // Cuts a reader may take: the welcome keeps the lines it holds, a chat line
    // its text up to the end.
    bool everyCutFails;
};

// Builds the table afresh on each call. A builder and its reader check use the same literal
// values, so changing one means changing the other and the dump as well.
std::vector<tCase> Cases()
{
    // The lobby_players builder captures this array by value, because it runs after Cases() has
    // returned and a reference would point at a dead local. Only slot 0 is active; the empty slots
    // carry ready = 1, as they do in a fresh lobby.
    const tLobbyPlayer players[4] = {Player(0, 1, 0, 1, "Ann"), Player(1, 0, 1, 0, ""), Player(2, 0, 1, 0, ""),
                                     Player(3, 0, 1, 0, "")};
    return {
        {"join", [](char* b, int c) { return BuildJoin(b, c); },
         [](const std::string& m) { return ReadHeaderOnly(m.data(), int(m.size()), MSG_JOIN) && MessagePlayer(m.data()) == kNoPlayer; },
         true},
        {"player_left", [](char* b, int c) { return BuildPlayerLeft(b, c, 2); },
         [](const std::string& m) {
             // Starts at a value other than the expected 2, so a reader that returns true without
             // storing the slot still fails.
             uint8_t slot = 0;
             return ReadPlayerLeft(m.data(), int(m.size()), slot) && slot == 2;
         },
         true},
        {"chat", [](char* b, int c) { return BuildChat(b, c, 1, "hi"); },
         [](const std::string& m) {
             std::string text;
             return ReadChat(m.data(), int(m.size()), text) && text == "hi";
         },
         true},
        {"enter_lobby", [](char* b, int c) { return BuildEnterLobby(b, c); },
         [](const std::string& m) { return ReadHeaderOnly(m.data(), int(m.size()), MSG_ENTER_LOBBY); }, true},
        {"lobby_ready", [](char* b, int c) { return BuildLobbyReady(b, c, 0, "Bob"); },
         [](const std::string& m) {
             std::string name;
             return ReadLobbyReady(m.data(), int(m.size()), name) && name == "Bob";
         },
         true},
        {"cycle_class", [](char* b, int c) { return BuildCycleClass(b, c, 3, -1); },
         [](const std::string& m) {
             // A step of -1 shows that the byte is read back as signed; read as unsigned it would
             // be 255.
             int8_t step = 0;
             return ReadCycleClass(m.data(), int(m.size()), step) && step == -1;
         },
         true},
        {"add_classes", [](char* b, int c) { return BuildAddClasses(b, c, 0, {"Warrior.cfg"}); },
         [](const std::string& m) {
             std::vector<std::string> lines;
             return ReadAddClasses(m.data(), int(m.size()), lines) && lines == std::vector<std::string>{"Warrior.cfg"};
         },
         true},
        {"activate", [](char* b, int c) { return BuildActivate(b, c, 1); },
         [](const std::string& m) { return ReadHeaderOnly(m.data(), int(m.size()), MSG_LOBBY_ACTIVATE); }, true},
        {"rename", [](char* b, int c) { return BuildRename(b, c, 2, "Al<"); },
         [](const std::string& m) {
             // The name goes in as "Al<" and must come out as "Al", since the marker character
             // does not survive the round trip.
             std::string name;
             return ReadRename(m.data(), int(m.size()), name) && name == "Al";
         },
         true},
        {"welcome", [](char* b, int c) { return BuildWelcome(b, c, 1, kClasses); },
         [](const std::string& m) {
             uint8_t slot = 0;
             // The announced count and the lines are separate results: here both are three, but a
             // full message can announce more lines than it holds.
             int16_t count = 0;
             std::vector<std::string> lines;
             return ReadWelcome(m.data(), int(m.size()), slot, count, lines) && slot == 1 && count == 3 &&
                    lines == kClasses;
         },
         false},
        {"server_closing", [](char* b, int c) { return BuildServerClosing(b, c); },
         [](const std::string& m) { return ReadHeaderOnly(m.data(), int(m.size()), MSG_SERVER_CLOSING); }, true},
        {"lobby_players", [players](char* b, int c) { return BuildLobbyPlayers(b, c, players, 4); },
         [](const std::string& m) {
             std::vector<tLobbyPlayer> read;
             // Looking at the last record as well as the first tests the record size. Records take
             // 81 bytes after a 7-byte start, so record 3 begins at 7 + 3 * 81 = 250, and a wrong
             // size would give another index.
             return ReadLobbyPlayers(m.data(), int(m.size()), read) && read.size() == 4 && read[0].m_nActive == 1 &&
                    read[0].m_nClass == 1 && std::string(read[0].m_Name) == "Ann" && read[3].m_nIndex == 3 &&
                    read[3].m_nReady == 1;
         },
         true},
        {"chat_line", [](char* b, int c) { return BuildChatLine(b, c, FormatChatLine(2, "hi")); },
         [](const std::string& m) {
             std::string text;
             return ReadChatLine(m.data(), int(m.size()), text) && text == "Green: hi";
         },
         false},
        {"lobby_player_left", [](char* b, int c) { return BuildLobbyPlayerLeft(b, c, 3); },
         [](const std::string& m) {
             uint8_t slot = 0;
             return ReadLobbyPlayerLeft(m.data(), int(m.size()), slot) && slot == 3;
         },
         true},
        {"stage_change",
         [](char* b, int c) { return BuildStageChange(b, c, {{0, "Warrior.cfg"}, {2, "Druid.cfg"}}); },
         [](const std::string& m) {
             // Slots 0 and 2 leave a gap, so a reader that numbered entries by position would
             // report 1 for the second and fail.
             bool listed = false;
             std::vector<tStageEntry> entries;
             return ReadStageChange(m.data(), int(m.size()), listed, entries) && listed && entries.size() == 2 &&
                    entries[0].m_nSlot == 0 && entries[0].m_ClassEntry == "Warrior.cfg" && entries[1].m_nSlot == 2 &&
                    entries[1].m_ClassEntry == "Druid.cfg";
         },
         false},
        {"stage_change_empty", [](char* b, int c) { return BuildStageChangeEmpty(b, c); },
         [](const std::string& m) {
             // Starts as true because the empty form must set it to false; that flag tells a stage
             // change without a list from one with entries.
             bool listed = true;
             std::vector<tStageEntry> entries;
             return ReadStageChange(m.data(), int(m.size()), listed, entries) && !listed && entries.empty();
         },
         true},
        {"all_ready", [](char* b, int c) { return BuildAllReady(b, c); },
         [](const std::string& m) { return ReadHeaderOnly(m.data(), int(m.size()), MSG_ALL_READY); }, true},
        {"lobby_class", [](char* b, int c) { return BuildLobbyClass(b, c, 1, 2); },
         [](const std::string& m) {
             uint8_t slot = 0, cls = 0;
             return ReadLobbyClass(m.data(), int(m.size()), slot, cls) && slot == 1 && cls == 2;
         },
         true},
        {"lobby_player_ready", [](char* b, int c) { return BuildLobbyPlayerReady(b, c, 0, "Wizard.cfg"); },
         [](const std::string& m) {
             // Slot 0 is expected here, so the variable starts at 9 to show that it was written.
             uint8_t slot = 9;
             std::string entry;
             return ReadLobbyPlayerReady(m.data(), int(m.size()), slot, entry) && slot == 0 && entry == "Wizard.cfg";
         },
         true},
        {"lobby_name", [](char* b, int c) { return BuildLobbyName(b, c, 2, "Bob"); },
         [](const std::string& m) {
             uint8_t slot = 0;
             std::string name;
             return ReadLobbyName(m.data(), int(m.size()), slot, name) && slot == 2 && name == "Bob";
         },
         true},
        {"level_seed", [](char* b, int c) { return BuildLevelSeed(b, c, tLevelSeed{0x12345678u, 6, 1}); },
         [](const std::string& m) {
             // The four seed bytes all differ, so a swapped byte order would show up.
             tLevelSeed seed;
             return ReadLevelSeed(m.data(), int(m.size()), seed) && seed.m_nSeed == 0x12345678u && seed.m_nRooms == 6 &&
                    seed.m_nLevel == 1;
         },
         true},
        {"load_room", [](char* b, int c) { return BuildLoadRoom(b, c, "room.room.xml", 2); },
         [](const std::string& m) {
             std::string room;
             uint8_t level = 0;
             return ReadLoadRoom(m.data(), int(m.size()), room, level) && room == "room.room.xml" && level == 2;
         },
         true},
    };
}

// The reader is given the stored dump and not the builder's output. A builder and a reader that
// share the same mistake would agree with each other, but not with the dump.
TEST(Messages, EachBuilderWritesItsGoldenDumpAndItsReaderReadsItBack)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string dump = LoadDump(c.dump);
        EXPECT_EQ(Built(c.build), dump);
        EXPECT_TRUE(Reads(c.read, dump));
    }
}

TEST(Messages, TruncatedCopiesAreRefusedWhereTheirFieldsAreCut)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        const std::string dump = LoadDump(c.dump);
        // The header takes 5 bytes (length, type and player), so 4 bytes must be refused even for
        // the cases that tolerate some cuts.
        EXPECT_FALSE(Reads(c.read, TruncatedMessage(dump, 4))) << "shorter than a header";
        if (!c.everyCutFails)
            continue;
        // Tries every length from the bare header to one byte short. The chat dump of 10 bytes is
        // cut at 5, 6, 7, 8 and 9; a message that is just a header gives no rounds here and relies
        // on the check above.
        for (size_t cut = kMessageHeaderSize; cut < dump.size(); ++cut)
            EXPECT_FALSE(Reads(c.read, TruncatedMessage(dump, cut))) << "cut at " << cut;
    }
}

TEST(Messages, ACopyOfAnotherTypeIsRefused)
{
    for (const tCase& c : Cases()) {
        SCOPED_TRACE(c.dump);
        std::string other = LoadDump(c.dump);
        // Byte 2 is the low byte of the type, after the two length bytes. The size and payload
        // stay as they were, so the type is what the reader has to object to.
        other[2] = static_cast<char>(99);
        EXPECT_FALSE(Reads(c.read, other));
    }
}

// Inner lengths, slots and counts that lie about what the message holds.
TEST(Messages, LyingFieldsAreRefused)
{
    // One byte to overwrite in a good dump, with the reader that must then refuse it. Offsets
    // count from the start of the message: 4 is the player byte and 5 is the first payload byte.
    struct tLie {
        const char* dump;
        size_t offset;
        uint8_t value;
        tReader read;
    };
    const auto cases = Cases();
    // Looks a reader up by dump name and returns a copy, so the table below does not repeat the
    // field checks.
    const auto readerOf = [&](const char* dump) {
        for (const tCase& c : cases)
            if (std::string(c.dump) == dump)
                return c.read;
        // A misspelled dump name ends here. Calling the empty function throws
        // std::bad_function_call, so the test fails instead of passing as a refusal.
        return tReader();
    };
    // The offsets follow from the layouts. Level seed has 5 header bytes and 4 seed bytes, which
    // puts the room count at 9. In lobby_players, 7 + 81 is the first byte of record 1, its index.
    // In stage_change the first entry's slot begins at 7 and its text length at 11.
    const tLie lies[] = {
        {"chat", 5, 0x40, readerOf("chat")},                       // text length past the end
        {"lobby_ready", 5, 0x40, readerOf("lobby_ready")},
        {"rename", 5, 0xF0, readerOf("rename")},
        {"add_classes", 7, 0x7F, readerOf("add_classes")},          // line length past the end
        {"welcome", 7, 0x7F, readerOf("welcome")},                  // first line past the end
        {"welcome", 4, 4, readerOf("welcome")},                     // slot 4
        {"lobby_players", 5, 5, readerOf("lobby_players")},         // five slots
        {"lobby_players", 7 + 81, 3, readerOf("lobby_players")},    // record 1 claims index 3
        {"stage_change", 7, 4, readerOf("stage_change")},           // slot 4
        {"stage_change", 11, 0x50, readerOf("stage_change")},       // entry length past its field
        {"lobby_class", 4, 0xFF, readerOf("lobby_class")},          // no slot
        {"lobby_player_ready", 5, 0x50, readerOf("lobby_player_ready")},
        {"lobby_name", 5, 13, readerOf("lobby_name")},              // a name longer than twelve
        {"lobby_player_left", 4, 7, readerOf("lobby_player_left")},
        {"player_left", 4, 0xFF, readerOf("player_left")},
        {"level_seed", 9, 0, readerOf("level_seed")},               // no room
        {"level_seed", 9, 17, readerOf("level_seed")},              // more rooms than a level has
        {"load_room", 5, 0x7F, readerOf("load_room")},
    };
    for (const tLie& lie : lies) {
        SCOPED_TRACE(std::string(lie.dump) + " at " + std::to_string(lie.offset));
        std::string message = LoadDump(lie.dump);
        // The dump is loaded anew for each row, so exactly one byte is wrong at a time.
        message[lie.offset] = static_cast<char>(lie.value);
        EXPECT_FALSE(lie.read(message));
    }
}

// Class entries, room files and player names sent by the server must not lead out of a directory,
// so each of these readers has to refuse them itself.
TEST(Messages, NamesFromTheServerThatNameAPathAreRefused)
{
    char buffer[kMaxMessageSize];
    // Plain ".." is listed because it has no separator, so looking for slashes alone would let it
    // through. All four fit in twelve characters, so the length limit on names is not what refuses
    // them.
    for (const char* bad : {"../x.cfg", "a/b.cfg", "a\\b.cfg", ".."}) {
        SCOPED_TRACE(bad);
        uint8_t slot = 0;
        int16_t count = 0;
        std::string text;
        std::vector<std::string> lines;
        int16_t length = BuildWelcome(buffer, sizeof buffer, 0, {bad});
        EXPECT_FALSE(ReadWelcome(buffer, length, slot, count, lines));
        length = BuildLobbyPlayerReady(buffer, sizeof buffer, 0, bad);
        EXPECT_FALSE(ReadLobbyPlayerReady(buffer, length, slot, text));
        length = BuildStageChange(buffer, sizeof buffer, {{1, bad}});
        bool listed = false;
        std::vector<tStageEntry> entries;
        EXPECT_FALSE(ReadStageChange(buffer, length, listed, entries));
        length = BuildLoadRoom(buffer, sizeof buffer, bad, 1);
        uint8_t level = 0;
        EXPECT_FALSE(ReadLoadRoom(buffer, length, text, level));
        length = BuildLobbyName(buffer, sizeof buffer, 0, bad);
        EXPECT_FALSE(ReadLobbyName(buffer, length, slot, text));
    }
}

TEST(Messages, WelcomeCarriesTheLinesThatFitAndAnnouncesThemAll)
{
    // Sending all thirty would take 7 + 30 * 43 = 1297 bytes.
    std::vector<std::string> many(30, std::string(40, 'c'));
    char buffer[kMaxMessageSize];
    const int16_t length = BuildWelcome(buffer, sizeof buffer, 0, many);
    ASSERT_GT(length, 0);
    EXPECT_LE(length, kMaxMessageSize);
    uint8_t slot = 9;
    int16_t count = 0;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadWelcome(buffer, length, slot, count, lines));
    // The count still tells how many lines the sender had, so a receiver must not use it as the
    // size of the list it got.
    EXPECT_EQ(count, 30);
    // Each line costs its characters plus 3 bytes, here 43, after a 7-byte start. The division
    // rounds down because a line that does not fit whole is left out.
    EXPECT_EQ(lines.size(), size_t((kMaxMessageSize - 7) / 43));
}

TEST(Messages, NamesFromClientsLoseMarkersAndUnprintablesAndStopAtTwelve)
{
    // The markers | and < and unprintable bytes go first or last without harm to the rest, and a
    // name left empty is still accepted. The "Alex" literal is split in two because a hex escape
    // takes every hex digit after it, so \x7f followed by e would be read as one escape.
    const struct {
        const char* sent;
        const char* kept;
    } cases[] = {
        {"Bob<", "Bob"},          {"B|o<b", "Bob"},        {"<", ""},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"}, {"Al\x01\x7f" "ex", "Alex"}, {"Twelve chars", "Twelve chars"},
    };
    char buffer[kMaxMessageSize];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        std::string name;
        int16_t length = BuildRename(buffer, sizeof buffer, 0, c.sent);
        ASSERT_TRUE(ReadRename(buffer, length, name));
        EXPECT_EQ(name, c.kept);
        // A name can arrive by rename or along with ready, so both paths must clean it alike.
        length = BuildLobbyReady(buffer, sizeof buffer, 0, c.sent);
        ASSERT_TRUE(ReadLobbyReady(buffer, length, name));
        EXPECT_EQ(name, c.kept);
    }
}

TEST(Messages, ChatIsCutAtTwoHundredCharactersAndItsLineKeepsThePrefix)
{
    char buffer[kMaxMessageSize];
    const int16_t length = BuildChat(buffer, sizeof buffer, 0, std::string(300, 'x'));
    std::string text;
    ASSERT_TRUE(ReadChat(buffer, length, text));
    EXPECT_EQ(text.size(), size_t(kMaxChatChars));
    // The 200-character limit applies to the text alone; the colour prefix comes on top of it.
    EXPECT_EQ(FormatChatLine(3, text), "Yellow: " + std::string(200, 'x'));
    // Colours exist for slots 0 to 3, so slot 4 gives an empty line.
    EXPECT_EQ(FormatChatLine(4, text), "");
}

TEST(Messages, ABuilderThatDoesNotFitGivesNothing)
{
    char buffer[8];
    // The 5-byte header and five letters already need 10 bytes, more than the 8 available. A
    // return of 0 means there is nothing to send, so callers can test the length.
    EXPECT_EQ(BuildChat(buffer, sizeof buffer, 0, "hello"), 0);
    // The capacity passed in decides, not the real size of the array: 4 is one byte short of a
    // header, and 5 is an exact fit that must be accepted.
    EXPECT_EQ(BuildJoin(buffer, 4), 0);
    EXPECT_EQ(BuildJoin(buffer, 5), 5);
}

}  // namespace
