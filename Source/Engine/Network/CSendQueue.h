#pragma once
// The bytes a non-blocking TCP socket could not take yet. A message is either
// handed to the socket and this queue whole or refused whole, so the stream never
// carries a cut message; the queue goes out on later calls, ahead of newer data.

#include "NetSocket.h"

#include <cstddef>
#include <vector>

class CSendQueue {
public:
    // Generous for a burst of game messages, small enough that a peer that stopped
    // reading cannot make the process hoard memory.
    static constexpr int LIMIT = 256 * 1024;

    // False when the socket failed, or when the queue has no room for the data
    // (nothing of it is then sent or kept).
    bool Send(PYX::Net::tSocket socket, const char* data, int length);
    // Sends as much of the queue as the socket takes. False when the socket failed;
    // the queue is then dropped, since the stream is broken.
    bool Flush(PYX::Net::tSocket socket);
    void Clear();
    int GetPending() const { return static_cast<int>(m_Bytes.size() - m_nStart); }

private:
    std::vector<char> m_Bytes;
    std::size_t m_nStart = 0;
};
