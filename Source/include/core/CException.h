#pragma once
// The base of every error the system throws: a message, the source file it came
// from (without extension) and the line. Its virtual functions are defined in Core,
// so the type information lives there once and a throw in one library is caught by
// type in another.

#include <exception>
#include <string>

namespace PYX {

class CException : public std::exception {
public:
    CException(const char* message, const char* file, long line);
    CException(const CException& other);
    CException& operator=(const CException& other);
    ~CException() override;

    const char* what() const noexcept override;
    // Writes the exception to the log (and stderr) before a catcher shows or drops it.
    virtual void Process();

    const char* GetFile() const { return m_File.c_str(); }
    long GetLine() const { return m_nLine; }

private:
    std::string m_Message;
    std::string m_File;
    long m_nLine;
};

class CMemoryException : public CException {
public:
    CMemoryException(const char* message, const char* file, int line);
    CMemoryException(const CMemoryException& other);
    ~CMemoryException() override;
};

}  // namespace PYX
