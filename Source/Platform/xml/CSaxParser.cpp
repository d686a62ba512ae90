/*
 * Drives expat over a document and turns its C callbacks into ISaxCallbacks events. ParseFile and
 * ParseBuffer each build a CParseRun on the stack and take it through Begin, Feed and End in that
 * order; a file is fed in chunks as it is read, a buffer in one call. Text pieces gather in m_Text
 * until a tag flushes them as one event. A refusal or exception from an expat callback is noted in
 * the run, stops expat, and leaves Feed as an error message or a rethrow.
 */
#include "CSaxParser.h"

#include "FileSystem.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <expat.h>
#include <memory>
#include <new>

namespace PYX {

namespace {

// Text beyond this cannot be handed on with an int length.
const size_t MAX_TEXT = INT_MAX;

struct tParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct tFileClose {
    void operator()(FILE* file) const { fclose(file); }
};

// One parse: the expat parser, the text gathered since the last tag, and what
// stopped the parse. Expat is C, so an exception must not unwind through it: a
// callback's exception is caught here, the parser stopped, and the exception
// thrown again once expat has returned.
class CParseRun : public ISaxLocator {
public:
    CParseRun(ISaxCallbacks& callbacks, const char* name)
        : m_Callbacks(callbacks), m_Name(name), m_pParser(XML_ParserCreate(nullptr))
    {
        if (!m_pParser)
            throw std::bad_alloc();
        // Expat hands this pointer back as user in the callbacks, so the run must stay at one
        // address while it parses.
        XML_SetUserData(m_pParser.get(), this);
        XML_SetElementHandler(m_pParser.get(), &StartElement, &EndElement);
        XML_SetCharacterDataHandler(m_pParser.get(), &CharacterData);
        XML_SetProcessingInstructionHandler(m_pParser.get(), &ProcessingInstruction);
        XML_SetSkippedEntityHandler(m_pParser.get(), &SkippedEntity);
    }

    int GetLineNumber() const override { return static_cast<int>(XML_GetCurrentLineNumber(m_pParser.get())); }
    int GetColumnNumber() const override
    {
        // Expat counts lines from 1 but columns from 0, so only the column is shifted.
        return static_cast<int>(XML_GetCurrentColumnNumber(m_pParser.get())) + 1;
    }

    bool Begin(std::string& error)
    {
        if (m_Callbacks.OnDocumentLocator(*this) && m_Callbacks.OnStartDocument())
            return true;
        error = Describe("stopped by its handler");
        return false;
    }

    // Hands size bytes to expat; false (with the message in error) when the parse failed.
    bool Feed(const char* data, size_t size, bool last, std::string& error)
    {
        // Runs at least once, so that an empty last piece still tells expat the document has
        // ended. A 20000-byte buffer goes in as 8192, 8192 and 3616 bytes, and only the third call
        // is final.
        do {
            const int part = static_cast<int>(size < CSaxParser::CHUNK_SIZE ? size : CSaxParser::CHUNK_SIZE);
            const bool final = last && static_cast<size_t>(part) == size;
            const XML_Status status = XML_Parse(m_pParser.get(), data, part, final);
            // A stopped parse makes XML_Parse fail too, so the run's own record is read before
            // expat's status: the exception first, because Deliver sets a stop reason along with
            // it, then the reason, which would otherwise be reported as expat's general abort
            // error.
            if (m_pException)
                std::rethrow_exception(m_pException);
            if (!m_StopReason.empty()) {
                error = Describe(m_StopReason.c_str());
                return false;
            }
            if (status != XML_STATUS_OK) {
                error = Describe(XML_ErrorString(XML_GetErrorCode(m_pParser.get())));
                return false;
            }
            data += part;
            size -= static_cast<size_t>(part);
        } while (size > 0);
        return true;
    }

    bool End(std::string& error)
    {
        if (Flush() && m_Callbacks.OnEndDocument())
            return true;
        error = Describe("stopped by its handler");
        return false;
    }

private:
    std::string Describe(const char* what) const
    {
        return m_Name + ":" + std::to_string(GetLineNumber()) + ":" + std::to_string(GetColumnNumber()) + ": " +
               what;
    }

    // Sends the gathered text ahead of the tag that ends it. With nothing pending it answers true
    // without an event, as between two adjacent tags; a false answer keeps the caller from
    // delivering the tag.
    bool Flush()
    {
        if (m_Text.empty())
            return true;
        const bool goOn = m_Callbacks.OnCharacters(m_Text.c_str(), m_Text.size());
        m_Text.clear();
        return goOn;
    }

    void Stop(const char* reason)
    {
        m_StopReason = reason;
        XML_StopParser(m_pParser.get(), XML_FALSE);
    }

    // Runs one callback unless the parse is already stopped (expat may still call
    // a few after XML_StopParser).
    template <typename Event>
    static void Deliver(void* user, Event event)
    {
        CParseRun* run = static_cast<CParseRun*>(user);
        if (!run->m_StopReason.empty())
            return;
        try {
            if (!event(*run))
                run->Stop("stopped by its handler");
        } catch (...) {
            run->m_pException = std::current_exception();
            run->Stop("stopped by an exception");
        }
    }

    static void XMLCALL StartElement(void* user, const XML_Char* name, const XML_Char**)
    {
        Deliver(user, [name](CParseRun& run) { return run.Flush() && run.m_Callbacks.OnStartElement(name); });
    }

    static void XMLCALL EndElement(void* user, const XML_Char* name)
    {
        Deliver(user, [name](CParseRun& run) { return run.Flush() && run.m_Callbacks.OnEndElement(name); });
    }

    // Expat may split one text into several pieces, for instance at an entity or a chunk edge, so
    // they are only joined here. The append runs inside Deliver because it can throw when memory
    // runs out.
    static void XMLCALL CharacterData(void* user, const XML_Char* text, int length)
    {
        CParseRun* run = static_cast<CParseRun*>(user);
        if (!run->m_StopReason.empty())
            return;
        if (run->m_Text.size() + static_cast<size_t>(length) > MAX_TEXT) {
            run->Stop("element text too long");
            return;
        }
        Deliver(user, [text, length](CParseRun& r) {
            r.m_Text.append(text, static_cast<size_t>(length));
            return true;
        });
    }

    static void XMLCALL ProcessingInstruction(void* user, const XML_Char* target, const XML_Char* data)
    {
        Deliver(user, [target, data](CParseRun& run) { return run.m_Callbacks.OnProcessingInstruction(target, data); });
    }

    // Does not flush, unlike a tag: for an a, a skipped reference and a b, the reference's event
    // comes first and ab follows whole before the next tag.
    static void XMLCALL SkippedEntity(void* user, const XML_Char* name, int isParameterEntity)
    {
        if (isParameterEntity)
            return;
        Deliver(user, [name](CParseRun& run) { return run.m_Callbacks.OnSkippedEntity(name); });
    }

    ISaxCallbacks& m_Callbacks;
    std::string m_Name;
    std::unique_ptr<XML_ParserStruct, tParserFree> m_pParser;
    std::string m_Text;
    // Empty while the parse runs; it doubles as the stopped flag, so a reason must not be empty.
    std::string m_StopReason;
    std::exception_ptr m_pException;
};

// Clears the busy flag however the parse ends.
class CBusy {
public:
    explicit CBusy(bool& flag) : m_bFlag(flag) { m_bFlag = true; }
    ~CBusy() { m_bFlag = false; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    bool& m_bFlag;
};

bool ParseStream(CParseRun& run, FILE* file, const char* path, std::string& error)
{
    if (!run.Begin(error))
        return false;
    char chunk[CSaxParser::CHUNK_SIZE];
    for (;;) {
        const size_t got = fread(chunk, 1, sizeof chunk, file);
        if (ferror(file)) {
            error = std::string(path) + ": read error";
            return false;
        }
        // A file of exactly 8192 bytes fills the first chunk and is not yet last; the second read
        // gets 0 bytes and meets the end, and Feed passes that empty piece on as final.
        const bool last = got < sizeof chunk && feof(file);
        if (!run.Feed(chunk, got, last, error))
            return false;
        if (last)
            return run.End(error);
    }
}

}  // namespace

bool CSaxParser::ParseFile(const char* path, ISaxCallbacks& callbacks)
{
    if (m_bParsing)
        return Refuse("CSaxParser::ParseFile()");
    m_Error.clear();
    std::unique_ptr<FILE, tFileClose> file(OpenFile(path, "rb"));
    if (!file) {
        m_Error = std::string(path ? path : "(null)") + ": cannot open the file";
        return false;
    }
    // Set only once the file is open, so a failed open leaves the parser free. Declared before
    // run, it is destroyed after it, when expat's parser is already gone.
    CBusy busy(m_bParsing);
    CParseRun run(callbacks, path);
    std::string error;
    const bool ok = ParseStream(run, file.get(), path, error);
    // Replaces any message that a refused nested parse left in m_Error while this one was running.
    m_Error = error;
    return ok;
}

bool CSaxParser::ParseBuffer(const char* data, size_t size, ISaxCallbacks& callbacks, const char* name)
{
    if (m_bParsing)
        return Refuse("CSaxParser::ParseBuffer()");
    m_Error.clear();
    CBusy busy(m_bParsing);
    CParseRun run(callbacks, name ? name : "buffer");
    std::string error;
    const bool ok = run.Begin(error) && run.Feed(data, size, true, error) && run.End(error);
    m_Error = error;
    return ok;
}

// A callback may not start another parse on the parser that is calling it; the
// running parse keeps its state and reports its own result.
bool CSaxParser::Refuse(const char* method)
{
    m_Error = std::string(method) + ": a parse is already under way";
    return false;
}

}  // namespace PYX
