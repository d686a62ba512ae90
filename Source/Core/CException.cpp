/*
 * Carries a message with its source file and line, and can report all three to stderr and to the
 * process log.
 */
#include "core/CException.h"

#include "CLog.h"

#include <cstdio>

namespace PYX {

// A null text is stored as empty, so what() and Process() need no check.
CException::CException(const char* message, const char* file, long line)
    : m_Message(message ? message : ""), m_File(file ? file : ""), m_nLine(line)
{
}

CException::CException(const CException& other) = default;
CException& CException::operator=(const CException& other) = default;
CException::~CException() = default;

const char* CException::what() const noexcept
{
    return m_Message.c_str();
}

void CException::Process()
{
    std::fprintf(stderr, "Exception: %s (%s:%ld)\n", m_Message.c_str(), m_File.c_str(), m_nLine);
    // The nodes are only added to the tree in memory; a later Write or Shutdown of the log puts
    // them in the file.
    CLog* log = CLog::GetInstance();
    tXMLNode* node = log->CreateNode("Exception", nullptr);
    log->CreateNode("Message", m_Message.c_str(), node);
    log->CreateNode("File", m_File.c_str(), node);
    log->CreateNode("Line", static_cast<int>(m_nLine), node);
}

CMemoryException::CMemoryException(const char* message, const char* file, int line)
    : CException(message, file, line)
{
}

CMemoryException::CMemoryException(const CMemoryException& other) = default;
CMemoryException::~CMemoryException() = default;

}  // namespace PYX
