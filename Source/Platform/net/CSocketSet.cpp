#include "CSocketSet.h"

#include <sys/select.h>

namespace PYX {
namespace Net {

bool CSocketSet::Add(tSocket socket)
{
    if (socket < 0 || socket >= FD_SETSIZE || m_nCount >= CAPACITY || Contains(socket))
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
    fd_set readable;
    FD_ZERO(&readable);
    int highest = -1;
    for (int i = 0; i < m_nCount; ++i) {
        FD_SET(m_Sockets[i], &readable);
        if (m_Sockets[i] > highest)
            highest = m_Sockets[i];
    }
    timeval zero{0, 0};
    if (select(highest + 1, &readable, nullptr, nullptr, &zero) < 0) {
        m_nCount = 0;
        return false;
    }
    int kept = 0;
    for (int i = 0; i < m_nCount; ++i) {
        if (FD_ISSET(m_Sockets[i], &readable))
            m_Sockets[kept++] = m_Sockets[i];
    }
    m_nCount = kept;
    return true;
}

}  // namespace Net
}  // namespace PYX
