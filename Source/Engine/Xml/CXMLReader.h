#pragma once
// The reader every XML loader parses through. The pattern: take the shared reader
// (GetInstance) or make a private one, LoadHandler(handler), ReadFile(path),
// LoadHandler(nullptr), Reset(); then judge from what the handler recorded.
// A missing, unreadable or malformed file raises nothing and shows nothing: the
// handler just sees fewer events (none for a missing file, no endDocument for a
// broken one). Only an exception thrown by the handler leaves ReadFile.
// Single thread; one parse at a time per reader.

#include "CSaxParser.h"
#include "IPYXSaxHandler.h"

class CXMLReader {
public:
    // The process-wide reader, made on first use.
    static CXMLReader* GetInstance();
    // Deletes the process-wide reader, if any; called once at shutdown. Harmless
    // when there is none, and GetInstance makes a new one afterwards.
    static void ReleaseInstance();

    CXMLReader();
    virtual ~CXMLReader();
    CXMLReader(const CXMLReader&) = delete;
    CXMLReader& operator=(const CXMLReader&) = delete;

    // The handler of the next parse (null clears it); makes the reader ready.
    void LoadHandler(IPYXSaxHandler* handler);
    // Clears the handler and makes the reader ready.
    void Reset();
    // Parses the file once per LoadHandler or Reset: when the reader is not ready it
    // does nothing. Paths of any length are taken.
    void ReadFile(const char* path);

private:
    bool m_bReady;
    IPYXSaxHandler* m_pHandler;
    PYX::CSaxParser m_Parser;

    static CXMLReader* m_pInstance;
};
