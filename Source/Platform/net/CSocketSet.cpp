#include "CSocketSet.h"

#include <poll.h>

namespace PYX {
namespace Net {

bool CSocketSet::Add(tSocket socket)
{
    if (socket < 0 || m_nCount >= CAPACITY || Contains(socket))
        return false;
    m_Sockets[m_nCount++] = socket;
    return true;
}

void CSocketSet::Remove(tSocket socket)
{
    int kept = 0;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_Sockets[i] != socket)
            m_Sockets[kept++] = m_Sockets[i];
    }
    m_nCount = kept;
}

bool CSocketSet::Contains(tSocket socket) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_Sockets[i] == socket)
            return true;
    }
    return false;
}

bool CSocketSet::SelectReadable()
{
    // poll, unlike select, takes descriptors of any number.
    pollfd entries[CAPACITY];
    for (int i = 0; i < m_nCount; ++i)
        entries[i] = pollfd{m_Sockets[i], POLLIN, 0};
    if (poll(entries, static_cast<nfds_t>(m_nCount), 0) < 0) {
        m_nCount = 0;
        return false;
    }
    // An error or a hang-up counts as readable, as with select: the read reports it.
    int kept = 0;
    for (int i = 0; i < m_nCount; ++i) {
        if ((entries[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0)
            m_Sockets[kept++] = m_Sockets[i];
    }
    m_nCount = kept;
    return true;
}

}  // namespace Net
}  // namespace PYX
