/*
 * Keeps a message stream in order over a socket that may take only part of what it is given. Send
 * first flushes older bytes, then either sends directly and stores the rest, or appends behind
 * what is still waiting. The stored bytes lie in one vector, of which those before m_nStart have
 * already gone out.
 */
#include "CSendQueue.h"

using namespace PYX::Net;

namespace {

// Sends from data until the socket stops taking bytes; returns how many went out,
// or -1 when the socket failed.
int SendWhatFits(tSocket socket, const char* data, int length)
{
    int sent = 0;
    while (sent < length) {
        const tIoResult result = SendStream(socket, data + sent, length - sent);
        if (result.status == eIoStatus::Failed)
            return -1;
        // Stopping on a count of 0 keeps the loop from spinning without progress.
        if (result.status != eIoStatus::Done || result.count == 0)
            break;
        sent += result.count;
    }
    return sent;
}

}  // namespace

bool CSendQueue::Send(tSocket socket, const char* data, int length)
{
    if (!Flush(socket))
        return false;
    if (GetPending() > 0) {
        // The check comes before anything is stored, so a refusal leaves the stream as it was.
        // With 262000 bytes waiting, 144 more just fit the limit of 262144 and 145 are refused.
        if (GetPending() + length > LIMIT)
            return false;
        m_Bytes.insert(m_Bytes.end(), data, data + length);
        return Flush(socket);
    }
    const int sent = SendWhatFits(socket, data, length);
    if (sent < 0)
        return false;
    // Of a 1000-byte message of which 300 went out, the last 700 are kept. The limit is not
    // checked here, since part of the message may already be on its way.
    m_Bytes.insert(m_Bytes.end(), data + sent, data + length);
    return true;
}

bool CSendQueue::Flush(tSocket socket)
{
    if (GetPending() == 0)
        return true;
    const int sent = SendWhatFits(socket, m_Bytes.data() + m_nStart, GetPending());
    if (sent < 0) {
        Clear();
        return false;
    }
    m_nStart += static_cast<std::size_t>(sent);
    if (m_nStart == m_Bytes.size())
        Clear();
    else if (m_nStart > m_Bytes.size() / 2) {
        // Erasing only past the halfway point moves fewer bytes than it drops. With 1000 stored
        // and 400 sent nothing moves; at 600 sent the last 400 move to the front.
        m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_nStart));
        m_nStart = 0;
    }
    return true;
}

void CSendQueue::Clear()
{
    m_Bytes.clear();
    m_nStart = 0;
}
