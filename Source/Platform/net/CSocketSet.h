#pragma once
// An ordered set of at most 64 sockets polled for read readiness with a zero
// timeout. Removing a socket moves the later entries up by one.

#include "NetSocket.h"

namespace PYX {
namespace Net {

class CSocketSet {
public:
    static constexpr int CAPACITY = 64;

    // False when the socket is invalid, already held or the set is full.
    bool Add(tSocket socket);
    void Remove(tSocket socket);
    bool Contains(tSocket socket) const;
    int GetCount() const { return m_nCount; }
    void Clear() { m_nCount = 0; }

    // Keeps only the sockets that can be read without blocking; never waits. On a
    // failing poll the set is left empty and the result is false.
    bool SelectReadable();

private:
    tSocket m_Sockets[CAPACITY] = {};
    int m_nCount = 0;
};

}  // namespace Net
}  // namespace PYX
