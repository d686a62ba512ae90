#pragma once
// Cuts a TCP byte stream back into messages by their length fields. Most messages
// are handed over in place; the unread tail moves to the front once more than
// kCompactAfter bytes were consumed, and whenever new data would not fit behind it.
// A declared length below the header or above the buffer cannot be framed: the
// stream is broken and the owner closes the connection.

#include "MessageTypes.h"

#include <cstring>

class CReassemblyBuffer {
public:
    static constexpr int kCompactAfter = 1024;

    enum class eResult {
        Done,       // every complete message was handed over
        Stopped,    // the sink asked to stop; the rest of the data was not taken
        BadLength,  // a length field that no message can have
    };

    explicit CReassemblyBuffer(int capacity);
    ~CReassemblyBuffer();
    CReassemblyBuffer(const CReassemblyBuffer&) = delete;
    CReassemblyBuffer& operator=(const CReassemblyBuffer&) = delete;

    // Takes the data and hands each complete message to sink(message, length),
    // which returns false to stop.
    template <typename Sink>
    eResult Feed(const char* data, int length, Sink&& sink);

    void Clear() { m_nWrite = m_nRead = 0; }
    int GetReadOffset() const { return m_nRead; }
    int GetWriteOffset() const { return m_nWrite; }
    int GetCapacity() const { return m_nCapacity; }

private:
    void Compact();

    char* m_pBuffer;
    int m_nCapacity;
    int m_nWrite;
    int m_nRead;
};

template <typename Sink>
CReassemblyBuffer::eResult CReassemblyBuffer::Feed(const char* data, int length, Sink&& sink)
{
    while (length > 0) {
        if (m_nWrite + length > m_nCapacity)
            Compact();
        const int chunk = length < m_nCapacity - m_nWrite ? length : m_nCapacity - m_nWrite;
        if (chunk <= 0)
            return eResult::BadLength;
        std::memcpy(m_pBuffer + m_nWrite, data, static_cast<size_t>(chunk));
        m_nWrite += chunk;
        data += chunk;
        length -= chunk;
        while (m_nWrite - 2 > m_nRead) {
            const int size = MessageLength(m_pBuffer + m_nRead);
            if (size < kMessageHeaderSize || size > m_nCapacity)
                return eResult::BadLength;
            if (m_nWrite - m_nRead < size)
                break;
            const char* message = m_pBuffer + m_nRead;
            m_nRead += size;
            if (!sink(message, size))
                return eResult::Stopped;
            if (m_nRead > kCompactAfter)
                Compact();
        }
    }
    return eResult::Done;
}
