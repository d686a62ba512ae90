/*
 * Runs one SAX parse for a borrowed handler. LoadHandler or Reset arms the reader, and ReadFile
 * spends that readiness and feeds the file to the parser through a bridge. The bridge turns the
 * handler's result codes into the parser's go-on or stop answers. The reader does not own the
 * handler, which must outlive the parse.
 */
#include "CXMLReader.h"

CXMLReader* CXMLReader::m_pInstance = nullptr;

namespace {

// Carries the parser's events to the handler; a negative answer stops the parse.
class CHandlerBridge : public PYX::ISaxCallbacks {
public:
    explicit CHandlerBridge(IPYXSaxHandler& handler) : m_Handler(handler) {}

    bool OnDocumentLocator(const PYX::ISaxLocator& locator) override
    {
        return m_Handler.putDocumentLocator(&locator) >= 0;
    }
    bool OnStartDocument() override { return m_Handler.startDocument() >= 0; }
    bool OnEndDocument() override { return m_Handler.endDocument() >= 0; }
    bool OnStartElement(const char* name) override { return m_Handler.startElement(name) >= 0; }
    bool OnEndElement(const char* name) override { return m_Handler.endElement(name) >= 0; }
    bool OnCharacters(const char* text, size_t length) override
    {
        // The parser never gathers more than an int can count.
        return m_Handler.characters(text, static_cast<int>(length)) >= 0;
    }
    bool OnProcessingInstruction(const char* target, const char* data) override
    {
        return m_Handler.processingInstruction(target, data) >= 0;
    }
    bool OnSkippedEntity(const char* name) override { return m_Handler.skippedEntity(name) >= 0; }

private:
    IPYXSaxHandler& m_Handler;
};

}  // namespace

CXMLReader* CXMLReader::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new CXMLReader();
    return m_pInstance;
}

void CXMLReader::ReleaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CXMLReader::CXMLReader() : m_bReady(false), m_pHandler(nullptr)
{
}

CXMLReader::~CXMLReader()
{
}

void CXMLReader::LoadHandler(IPYXSaxHandler* handler)
{
    m_pHandler = handler;
    m_bReady = true;
}

void CXMLReader::Reset()
{
    m_pHandler = nullptr;
    m_bReady = true;
}

void CXMLReader::ReadFile(const char* path)
{
    if (!m_bReady)
        return;
    // Readiness is dropped before the parse, so a handler that calls ReadFile on this reader gets
    // no nested parse unless it arms the reader again. It also stays dropped after an exception or
    // a null handler or path.
    m_bReady = false;
    if (!m_pHandler || !path)
        return;
    CHandlerBridge bridge(*m_pHandler);
    m_Parser.ParseFile(path, bridge);
}
