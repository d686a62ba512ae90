/*
 * Counts reported kills until the need is met and writes the count as a status line with the
 * creature type's name.
 */
#include "CClientObjectiveKill.h"

#include <cstdio>
#include <cstring>

void CClientObjectiveKill::Init(const char* entityType, uint16_t needed)
{
    // A null type becomes an empty name. A name of 40 characters keeps its first 31, and the
    // terminator is set by hand because strncpy then writes none.
    std::strncpy(m_szEntityType, entityType != nullptr ? entityType : "", kEntityTypeSize - 1);
    m_szEntityType[kEntityTypeSize - 1] = '\0';
    m_nNeeded = needed;
}

void CClientObjectiveKill::OnProgress()
{
    if (m_bCompleted)
        return;
    ++m_nCount;
    if (m_nCount >= m_nNeeded)
        OnComplete();
}

const char* CClientObjectiveKill::GetStatusText()
{
    // The plural is just an added s: type Wolf with 2 of 5 gives "Wolfs killed: 2/5".
    std::snprintf(m_szStatusText, sizeof m_szStatusText, "%ss killed: %u/%u", m_szEntityType,
                  static_cast<unsigned>(m_nCount), static_cast<unsigned>(m_nNeeded));
    return m_szStatusText;
}
