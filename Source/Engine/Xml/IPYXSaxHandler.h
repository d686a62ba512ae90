#pragma once
// The base of every XML format handler. A loader builds its handler on its stack,
// gives it to CXMLReader and takes it back after the parse; handlers are not
// reference counted. Every event has a do-nothing default answering S_OK, so a
// handler overrides only what its format needs (startElement, endElement,
// characters, sometimes startDocument or endDocument).
//
// All names and texts are UTF-8 and NUL-terminated. Element names are given as
// written; the formats compare them without regard to case (PYX::StrICmp) and read
// a value as the first token of the text (PYX::FirstToken, PYX::ParseInt,
// PYX::ParseFloat, which ignore the process locale). characters() delivers the
// whole text between two tags in one call, so a value is never cut in two; the
// text may be longer than a format's own limit, which the handler checks.
//
// An event answering a negative result stops the parse, and so does an exception,
// which then passes out of CXMLReader::ReadFile. A stopped or malformed document
// gets no endDocument.

#include "ISaxLocator.h"

#include <cstdint>
#include <stack>

typedef int32_t HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

class IPYXSaxHandler {
public:
    IPYXSaxHandler() = default;
    IPYXSaxHandler(const IPYXSaxHandler& other) = default;
    IPYXSaxHandler& operator=(const IPYXSaxHandler& other) = default;

    // Before startDocument; the locator answers for the running parse only.
    virtual HRESULT putDocumentLocator(const PYX::ISaxLocator* locator);
    virtual HRESULT startDocument();
    virtual HRESULT endDocument();
    // Never sent: namespaces are not processed, prefixes stay part of the names.
    virtual HRESULT startPrefixMapping(const char* prefix, const char* uri);
    virtual HRESULT endPrefixMapping(const char* prefix);
    // Attributes are never read by any format, so none are passed.
    virtual HRESULT startElement(const char* name);
    virtual HRESULT endElement(const char* name);
    virtual HRESULT characters(const char* text, int length);
    // Never sent: the reader does not validate, so whitespace is text.
    virtual HRESULT ignorableWhitespace(const char* text, int length);
    virtual HRESULT processingInstruction(const char* target, const char* data);
    virtual HRESULT skippedEntity(const char* name);

    virtual ~IPYXSaxHandler() = 0;

protected:
    // The ids of the open elements, innermost on top: a handler pushes its own id for
    // each element (-1 for a name it does not know) in startElement, reads the top in
    // characters and pops in endElement.
    std::stack<int> m_ElementStack;
};
