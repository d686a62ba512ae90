/*
 * Types keys into a client's chat line and checks which texts reach a hosted server, then checks
 * the chat log's ageing, cutting and drawing limits without any network. The fixture joins one
 * player first and then swaps in a recording server handler, so typed text travels from the key
 * queue through the sub-state and the client's TCP connection into that record. A marker message
 * sent last tells when all earlier chat has arrived.
 */
#include "GameNetHarness.h"

#include "CChatLog.h"
#include "Messages.h"

#include <gtest/gtest.h>

using namespace gamenet;

namespace {

std::queue<char> Keys(const std::string& typed)
{
    std::queue<char> keys;
    for (char c : typed)
        keys.push(c);
    return keys;
}

class ChatInput : public HostedGame {
protected:
    void SetUp() override
    {
        HostedGame::SetUp();
        m_pSpeaker = &JoinAndWelcome();
        // Swapped in after the join, so the join itself still runs against the handler the host
        // started with.
        m_Server.SetHandler(&m_State);
    }
    void Type(const std::string& typed)
    {
        std::queue<char> keys = Keys(typed);
        m_SubState.ChatKeys(&m_pSpeaker->client, keys);
    }
    // The chat texts the server received by the time a marker message arrives.
    std::vector<std::string> Sent()
    {
        char marker[8];
        // TCP keeps order, so once the marker is recorded, every chat text sent before it is too.
        // That also lets a test prove that nothing was sent.
        m_pSpeaker->client.SendTCP(marker, static_cast<uint16_t>(Messages::BuildEnterLobby(marker, sizeof marker)));
        EXPECT_TRUE(RunUntil([&] { return Count(m_State.m_Got, MSG_ENTER_LOBBY) > 0; }));
        std::vector<std::string> texts;
        for (const tReceived& got : m_State.m_Got) {
            std::string text;
            if (Messages::ReadChat(got.bytes.data(), int(got.bytes.size()), text))
                texts.push_back(text);
        }
        return texts;
    }

    tLocalPlayer* m_pSpeaker = nullptr;
    CRecordingServerState m_State;
    CRecordingSubState m_SubState;
};

TEST_F(ChatInput, EnterSendsTheLineAndEmptiesIt)
{
    Type("hello\n");
    EXPECT_STREQ(m_SubState.GetChatLine(), "");
    EXPECT_EQ(Sent(), std::vector<std::string>{"hello"});
}

TEST_F(ChatInput, EnterOnAnEmptyLineAndBackspaceOnOneDoNothing)
{
    Type("\b\n\b");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatInput, The201stCharacterIsDroppedAndBackspaceThenEnterSendsTheFirst199)
{
    // Of 201 characters 200 stay; the backspace then takes one of those, leaving 199.
    const std::string typed(201, 'x');
    Type(typed);
    EXPECT_EQ(std::string(m_SubState.GetChatLine()).size(), 200u);
    Type("\b\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{std::string(199, 'x')});
}

TEST(ChatLog, ALineLivesTwentySeconds)
{
    CChatLog log;
    log.AddLine("old");
    // At 19.9 seconds "old" survives. The further 0.1 brings it to 20 and removes it, while "new"
    // is only 0.1 seconds old.
    log.Age(19.9f);
    ASSERT_EQ(log.GetLineCount(), 1u);
    log.AddLine("new");
    log.Age(0.1f);
    ASSERT_EQ(log.GetLineCount(), 1u);
    EXPECT_EQ(log.GetLine(0), "new");
}

TEST(ChatLog, LinesAreCutAt254AndANullTextIsIgnored)
{
    CChatLog log;
    log.AddLine(nullptr);
    log.AddLine(std::string(300, 'y').c_str());
    ASSERT_EQ(log.GetLineCount(), 1u);
    EXPECT_EQ(log.GetLine(0).size(), 254u);
}

TEST(ChatLog, DrawingStopsAfterTheFirstLineAtTheScreensBottom)
{
    CChatLog log;
    for (int i = 0; i < 30; ++i)
        log.AddLine("line");
    // Under a title at 30 the 23rd line sits at 99 and the 24th at 102.
    EXPECT_EQ(log.CountDrawnLines(30.0f), 24);
    // A log too short to reach the bottom is counted in full.
    CChatLog few;
    few.AddLine("a");
    few.AddLine("b");
    EXPECT_EQ(few.CountDrawnLines(30.0f), 2);
}

}  // namespace
