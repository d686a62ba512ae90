#pragma once
// The client's TCP connection to the server: pieces of the byte stream in, whole
// messages out.

#include "CSendQueue.h"
#include "IClientConnection.h"

class CTCPClientConnection : public IClientConnection {
public:
    // Also false when the socket cannot be set to send small messages at once.
    bool Init(int16_t size) override;
    // Data: the buffer and the byte count (a piece of the stream, not aligned to
    // messages). Nothing waiting: null and -1. The server closed the connection:
    // the buffer and 0. Any other error: null and 0. So 0 always means lost.
    // Bytes a previous Send could not hand over go out first.
    char* GetPacket(int16_t& length) override;
    // Hands the whole message to the socket, keeping what it cannot take yet for a
    // later call. False on a socket error or when too much is already waiting;
    // the message is then not sent at all. A length of 0 sends nothing.
    bool Send(const char* data, uint16_t length) override;
    // Hands waiting bytes over as far as the socket takes them.
    bool Flush();
    int GetPendingBytes() const { return m_SendQueue.GetPending(); }

private:
    CSendQueue m_SendQueue;
};
