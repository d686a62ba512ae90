// The TCP stream cut back into messages, fed piece by piece without sockets.
#include "GameNetHarness.h"

#include "CReassemblyBuffer.h"

#include <gtest/gtest.h>

using namespace gamenet;

namespace {

// The total counts the header, so a total equal to the header size gives an empty payload. A
// smaller one would turn negative and wrap to a huge size in the cast.
std::string Sized(int16_t type, int total, char fill)
{
    return Frame(type, 0, std::string(static_cast<size_t>(total - kMessageHeaderSize), fill));
}

struct ClientFeeder : ::testing::Test {
    void SetUp() override { client.SetHandler(&handler); }
    // Stands in for one socket read. The size is passed as 16 bits, so a piece must stay below
    // 32768 bytes. False means the connection ended during the read.
    bool Feed(const std::string& bytes) { return client.Receive(bytes.data(), static_cast<int16_t>(bytes.size())); }

    CGameClient client;
    CRecordingSubState handler;
};

TEST_F(ClientFeeder, TwoMessagesInOneReadAreBothHandedOverInOrder)
{
    ASSERT_TRUE(Feed(Frame(MSG_LOBBY_CLASS, 1, "\x02") + Frame(MSG_ALL_READY, kNoPlayer)));
    ASSERT_EQ(handler.m_Got.size(), 2u);
    EXPECT_EQ(handler.m_Got[0].type, MSG_LOBBY_CLASS);
    EXPECT_EQ(handler.m_Got[1].type, MSG_ALL_READY);
}

TEST_F(ClientFeeder, ASplitMessageIsHandedOverOnceWhenItsLastPartArrives)
{
    const std::string message = Sized(MSG_CHAT_LINE, 40, 'a');
    // Three bytes are less than a header, so nothing can be handed over yet. The parts are 3, 20
    // and 17 bytes, 40 in all.
    ASSERT_TRUE(Feed(message.substr(0, 3)));
    EXPECT_TRUE(handler.m_Got.empty()) << "a three-byte tail waits";
    EXPECT_EQ(client.GetBuffer().GetWriteOffset(), 3);
    ASSERT_TRUE(Feed(message.substr(3, 20)));
    EXPECT_TRUE(handler.m_Got.empty());
    ASSERT_TRUE(Feed(message.substr(23)));
    ASSERT_EQ(handler.m_Got.size(), 1u);
    EXPECT_EQ(handler.m_Got[0].bytes, message);
}

TEST_F(ClientFeeder, AfterMoreThan1024ConsumedBytesTheTailMovesToTheFront)
{
    std::string stream;
    // Eleven messages of 100 bytes consume 1100, which is past 1024. The 10-byte tail then moves
    // from offset 1100 to 0, leaving the read offset at 0 and the write offset at 10.
    for (int i = 0; i < 11; ++i)
        stream += Sized(MSG_CHAT_LINE, 100, static_cast<char>('a' + i));
    const std::string last = Sized(MSG_LOBBY_NAME, 60, 'z');
    stream += last.substr(0, 10);
    ASSERT_TRUE(Feed(stream));
    EXPECT_EQ(handler.m_Got.size(), 11u);
    EXPECT_EQ(client.GetBuffer().GetReadOffset(), 0);
    EXPECT_EQ(client.GetBuffer().GetWriteOffset(), 10);
    ASSERT_TRUE(Feed(last.substr(10)));
    ASSERT_EQ(handler.m_Got.size(), 12u);
    EXPECT_EQ(handler.m_Got.back().bytes, last);
}

TEST_F(ClientFeeder, ALengthNoMessageHasClosesTheConnectionWithOneNotice)
{
    // Four is one short of the 5-byte header, zero and -5 could never advance the reader, and
    // 11000 is more than the client accepts.
    for (int length : {4, 0, -5, 11000}) {
        SCOPED_TRACE(length);
        // A broken length ends the connection, so each case needs its own client and record.
        CGameClient fresh;
        CRecordingSubState seen;
        fresh.SetHandler(&seen);
        std::string bad = Frame(MSG_CHAT_LINE, 0, "xx");
        // The length sits in the first two bytes, low byte first: 11000 is 0x2AF8, stored as F8
        // 2A.
        bad[0] = static_cast<char>(length & 0xFF);
        bad[1] = static_cast<char>((length >> 8) & 0xFF);
        const std::string good = Frame(MSG_ALL_READY, kNoPlayer);
        EXPECT_FALSE(fresh.Receive((good + bad + good).data(), static_cast<int16_t>(good.size() * 2 + bad.size())));
        EXPECT_EQ(seen.m_Got.size(), 1u) << "nothing behind the broken length is handed over";
        EXPECT_EQ(seen.m_nLost, 1);
    }
}

TEST_F(ClientFeeder, TheServersClosingMessageItselfIsNoNotice)
{
    // The client takes the closing message for itself: the handler never sees it, no loss is
    // reported and the message behind it still gets through.
    ASSERT_TRUE(Feed(Frame(MSG_SERVER_CLOSING, kNoPlayer) + Frame(MSG_ALL_READY, kNoPlayer)));
    ASSERT_EQ(handler.m_Got.size(), 1u);
    EXPECT_EQ(handler.m_Got[0].type, MSG_ALL_READY);
    EXPECT_EQ(handler.m_nLost, 0);
}

TEST_F(ClientFeeder, AHandlerThatReleasesTheConnectionStopsTheHandOver)
{
    // The handler drops the connection from inside its own callback. The second message is already
    // in the buffer but must not be delivered, and Receive has to report the end.
    handler.m_OnPacket = [&](const char*, int16_t) { client.Disconnect(); };
    EXPECT_FALSE(Feed(Frame(MSG_ALL_READY, kNoPlayer) + Frame(MSG_ALL_READY, kNoPlayer)));
    EXPECT_EQ(handler.m_Got.size(), 1u);
}

// A stream fed in random cuts gives back exactly the messages that went in.
TEST(Reassembly, RandomCutsOfAMixedStreamGiveBackEveryMessage)
{
    CReassemblyBuffer buffer(CGameServer::kBufferSize);
    std::vector<std::string> sent;
    std::string stream;
    // A fixed seed gives the same sizes and cuts on each run, so a failure can be repeated.
    unsigned state = 12345;
    const auto next = [&](unsigned range) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted away
        // before the remainder is taken.
        return (state >> 8) % range;
    };
    for (int i = 0; i < 400; ++i) {
        // Sizes run from 5, a header alone, to 1504. With cuts of 1 to 1024 bytes, some pieces
        // hold several messages and some messages span several pieces.
        sent.push_back(Sized(MSG_CHAT_LINE, 5 + static_cast<int>(next(1500)), static_cast<char>('a' + i % 26)));
        stream += sent.back();
    }
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size();) {
        const size_t piece = std::min<size_t>(1 + next(1024), stream.size() - at);
        const auto result = buffer.Feed(stream.data() + at, static_cast<int>(piece), [&](const char* m, int size) {
            // The bytes are copied, because the buffer may move or overwrite them once the
            // callback returns.
            got.emplace_back(m, static_cast<size_t>(size));
            return true;
        });
        ASSERT_EQ(result, CReassemblyBuffer::eResult::Done);
        at += piece;
    }
    EXPECT_EQ(got, sent);
}

// Hands bytes straight to the server under a chosen slot, so no client has to join. The game is
// still hosted, as the slots and their buffers belong to it.
class ServerFeeder : public HostedGame {
protected:
    void SetUp() override
    {
        HostedGame::SetUp();
        m_Server.SetHandler(&state);
    }
    bool Feed(const std::string& bytes, int slot = 1)
    {
        return m_Server.Receive(bytes.data(), static_cast<int16_t>(bytes.size()), slot);
    }

    CRecordingServerState state;
};

// A 1024-byte read arriving with the read offset at 1000 passes the end of a
// 2048-byte buffer unless the tail moves first.
TEST_F(ServerFeeder, AFullReadBehindOffset1000FitsAndTheMessageArrivesWhole)
{
    std::string stream;
    // Ten messages consume exactly 1000 bytes, not enough to move the tail by itself. The 30 bytes
    // of the big message end at 1030, and 1030 + 1024 = 2054 would overrun 2048 by six.
    for (int i = 0; i < 10; ++i)
        stream += Sized(MSG_CHAT, 100, static_cast<char>('a' + i));
    const std::string big = Sized(MSG_CHAT, 1500, 'B');
    ASSERT_TRUE(Feed(stream + big.substr(0, 30)));
    EXPECT_EQ(m_Server.GetReceiveBuffer(1)->GetReadOffset(), 1000);
    ASSERT_TRUE(Feed(big.substr(30, 1024)));
    // The last 446 bytes complete the 1500.
    ASSERT_TRUE(Feed(big.substr(1054)));
    ASSERT_EQ(state.m_Got.size(), 11u);
    EXPECT_EQ(state.m_Got.back().bytes, big);
    EXPECT_EQ(state.m_Slots.back(), 1);
}

TEST_F(ServerFeeder, ALengthNoMessageHasMakesTheSlotLeave)
{
    // One length is below the header size and the other is a single byte more than the buffer
    // could ever gather.
    for (int length : {4, CGameServer::kBufferSize + 1}) {
        SCOPED_TRACE(length);
        // The record is shared by both rounds, so the first round's leave must not count in the
        // second.
        state.m_Left.clear();
        std::string bad = Frame(MSG_CHAT, 0, "xx");
        bad[0] = static_cast<char>(length & 0xFF);
        bad[1] = static_cast<char>((length >> 8) & 0xFF);
        // Raised first, so the zero below can only come from the slot being cleared.
        m_Server.GetPlayerFlags(2)->m_nReady = 1;
        EXPECT_FALSE(Feed(Frame(MSG_CHAT, 0, "ok") + bad, 2));
        EXPECT_EQ(state.m_Left, std::vector<int>{2});
        EXPECT_EQ(m_Server.GetPlayerFlags(2)->m_nReady, 0) << "the lost slot's flags are cleared";
        // The slot's leftover bytes must go, or they would be read as the start of the next
        // player's stream.
        EXPECT_EQ(m_Server.GetReceiveBuffer(2)->GetWriteOffset(), 0);
    }
}

TEST_F(ServerFeeder, NoticesOnlyTheServerMakesAreIgnoredFromAClient)
{
    // The explicit length of 10 keeps the zero bytes in the payload. The literal is split because
    // "\x00a" would be read as one hex escape. The final message, which clients may send, shows
    // that the stream goes on after the ignored ones.
    ASSERT_TRUE(Feed(Frame(MSG_PLAYER_LEFT, 0) + Frame(MSG_SERVER_CLOSING, 0) +
                     Frame(MSG_LOBBY_ADD_CLASSES, 0, std::string("\x01\x00\x05\x00" "a.cfg\0", 10)) +
                     Frame(MSG_ENTER_LOBBY, 0)));
    ASSERT_EQ(state.m_Got.size(), 1u);
    EXPECT_EQ(state.m_Got[0].type, MSG_ENTER_LOBBY);
    EXPECT_TRUE(state.m_Left.empty());
}

}  // namespace
