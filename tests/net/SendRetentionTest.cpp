/*
 * Fills a TCP connection until its sender refuses a message, then drains it and checks that the
 * accepted messages arrive whole and in order. One shared routine does the work through two
 * callbacks: one sends a message, the other makes the sender pass on its waiting bytes and appends
 * what the peer has read to a stream. The client case and the server case supply those callbacks
 * for the two directions.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace nettest;

namespace {

using SendRetention = ServerTest;

constexpr int MESSAGE_SIZE = 1000;

// The payload is 995 bytes, which leaves 5 for the frame, so message n starts at stream offset n *
// 1000. Bytes 0 to 3 hold the number, low byte first; the letters after them shift with it.
// Message 1 starts its letters at (1 + 4) % 26 = 5, an 'f'.
std::string Numbered(uint32_t number)
{
    std::string payload(MESSAGE_SIZE - 5, '\0');
    for (int i = 0; i < 4; ++i)
        payload[static_cast<size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
    for (size_t i = 4; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + (number + i) % 26);
    return Frame(60, 0, payload);
}

// Sends numbered messages until the sender refuses one; that one is never seen.
// Then, once the reader has caught up, a few more, which must follow seamlessly.
void CheckStreamStaysWhole(const std::function<bool(const std::string&)>& send,
                           const std::function<void(std::string&)>& readSome)
{
    uint32_t accepted = 0;
    // The cap ends the loop if the sender never refuses; the assertion after it then reports that.
    while (accepted < 200000 && send(Numbered(accepted)))
        ++accepted;
    ASSERT_LT(accepted, 200000u) << "the sender never filled up";
    ASSERT_GT(accepted, 0u);

    std::string stream;
    const size_t firstPart = static_cast<size_t>(accepted) * MESSAGE_SIZE;
    while (stream.size() < firstPart) {
        const size_t before = stream.size();
        readSome(stream);
        // A failed ASSERT inside readSome leaves only that callback, so this growth check is what
        // stops the loop from spinning forever.
        ASSERT_GT(stream.size(), before) << "stalled after " << before << " of " << firstPart << " bytes";
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(send(Numbered(accepted + static_cast<uint32_t>(i))));
    const size_t total = firstPart + 5 * MESSAGE_SIZE;
    while (stream.size() < total) {
        const size_t before = stream.size();
        readSome(stream);
        ASSERT_GT(stream.size(), before);
    }
    // Surplus bytes fail here too, such as a piece of the refused message.
    ASSERT_EQ(stream.size(), total);
    for (uint32_t n = 0; n < accepted; ++n)
        ASSERT_EQ(stream.compare(n * MESSAGE_SIZE, MESSAGE_SIZE, Numbered(n)), 0) << "message " << n << " was cut";
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(stream.compare((accepted + i) * MESSAGE_SIZE, MESSAGE_SIZE, Numbered(accepted + i)), 0);
}

TEST_F(SendRetention, ClientKeepsWhatTheSocketCannotTakeAndSendsItLater)
{
    CClient& client = Connect();
    bool queued = false;
    CheckStreamStaysWhole(
        [&](const std::string& message) {
            const bool ok = client.SendTCP(message.data(), Len(message));
            // Stays true once set, because the pending count falls again while the stream drains.
            queued = queued || client.GetTCPConnection().GetPendingBytes() > 0;
            return ok;
        },
        [&](std::string& stream) {
            int16_t length = -1;
            client.GetPacketTCP(length);  // hands waiting bytes over
            const tReceived got = ServerReadTCP();
            ASSERT_EQ(got.index, 0);
            stream += got.bytes;
        });
    EXPECT_TRUE(queued);
}

TEST_F(SendRetention, ServerKeepsWhatTheSocketCannotTakeAndSendsItLater)
{
    CClient& client = Connect();
    CheckStreamStaysWhole([&](const std::string& message) { return m_pServer->SendTCP(message.data(), Len(message), 0); },
                          [&](std::string& stream) {
                              m_pServer->CheckForPackets();  // hands waiting bytes over
                              const tReceived got = ClientRead(client, true);
                              ASSERT_GT(got.length, 0);
                              stream += got.bytes;
                          });
}

}  // namespace
