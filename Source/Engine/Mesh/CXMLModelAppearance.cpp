/*
 * Reads an XML appearance by lending a local handler to the shared CXMLReader for one file; the
 * handler writes into this object as the events arrive.
 */
#include "CXMLModelAppearance.h"

#include "CXMLModelAppearanceHandler.h"
#include "CXMLReader.h"

namespace {

// Hands the shared reader back clean, also when the handler refuses the file.
class CReaderSession {
public:
    explicit CReaderSession(IPYXSaxHandler& handler) : m_pReader(CXMLReader::GetInstance())
    {
        m_pReader->LoadHandler(&handler);
    }
    // Runs during stack unwinding too, so an exception cannot leave the shared reader pointing at
    // a dead handler.
    ~CReaderSession()
    {
        m_pReader->LoadHandler(nullptr);
        m_pReader->Reset();
    }
    void Read(const char* path) { m_pReader->ReadFile(path); }

private:
    CXMLReader* m_pReader;
};

}  // namespace

CXMLModelAppearance::CXMLModelAppearance() = default;

CXMLModelAppearance::~CXMLModelAppearance() = default;

bool CXMLModelAppearance::Create(const char* path)
{
    // Declared before the session and so destroyed after it: the reader lets go of the handler
    // first.
    CXMLModelAppearanceHandler handler;
    handler.SetModelAppearance(this);
    handler.SetFileName(path);
    CReaderSession session(handler);
    session.Read(path);
    return true;
}
