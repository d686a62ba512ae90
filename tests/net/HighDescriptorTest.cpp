/*
 * Occupies the low descriptor numbers before the server starts, so that its listener and accepted
 * sockets get numbers select cannot handle, then checks that a client is still accepted and its
 * message read.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace nettest;

namespace {

// Every descriptor up to this one is taken before the server starts, so all its
// sockets lie past select's limit of 1024.
constexpr int FIRST_FREE_DESCRIPTOR = 1100;

class HighDescriptors : public ServerTest {
protected:
    void SetUp() override
    {
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // The extra 100 leave room for the server's and client's own sockets above the filler.
        const rlim_t wanted = FIRST_FREE_DESCRIPTOR + 100;
        if (limit.rlim_cur < wanted) {
            if (limit.rlim_max < wanted)
                GTEST_SKIP() << "the descriptor limit cannot be raised to " << wanted;
            limit.rlim_cur = wanted;
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                GTEST_SKIP() << "the descriptor limit cannot be raised to " << wanted;
        }
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(null, 0);
        m_Filler.push_back(null);
        // dup returns the lowest free number, so once it yields 1100 no lower one is left for a
        // socket.
        while (m_Filler.back() < FIRST_FREE_DESCRIPTOR) {
            const int copy = dup(null);
            ASSERT_GE(copy, 0);
            m_Filler.push_back(copy);
        }
        ServerTest::SetUp();
    }

    // Also runs after a skipped SetUp, when there is no server and the filler is empty; both steps
    // cope with that.
    void TearDown() override
    {
        ServerTest::TearDown();
        for (int descriptor : m_Filler)
            close(descriptor);
    }

    std::vector<int> m_Filler;
};

TEST_F(HighDescriptors, ServerAcceptsAndReadsSocketsPastTheSelectLimit)
{
    CClient& client = Connect();
    ASSERT_EQ(CountOccupied(), 1) << "the listener was polled";
    EXPECT_GT(CClientList::GetInstance()->GetIndex(0).m_Socket, 1024);
    const std::string join = Frame(3, 0xFF, "join");
    ASSERT_TRUE(client.SendTCP(join.data(), Len(join)));
    const tReceived got = ServerReadTCP();
    EXPECT_EQ(got.index, 0);
    EXPECT_EQ(got.bytes, join);
}

}  // namespace
