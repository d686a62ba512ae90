#pragma once
// The events of a SAX parse, in document order. Every name and text is UTF-8 and
// NUL-terminated. Each event answers true to go on or false to stop the parse; a
// stopped parse is a failed one and delivers nothing more, endDocument included.
// An exception thrown by an event stops the parse the same way and then passes to
// the caller of CSaxParser.

#include "ISaxLocator.h"

#include <cstddef>

namespace PYX {

class ISaxCallbacks {
public:
    virtual ~ISaxCallbacks() = default;

    // Before StartDocument; the locator lives until the parse returns.
    virtual bool OnDocumentLocator(const ISaxLocator& locator) { (void)locator; return true; }
    virtual bool OnStartDocument() { return true; }
    // Only after a document that parsed to its end without error.
    virtual bool OnEndDocument() { return true; }
    // Attributes and namespaces are not processed: name is the element name as written.
    virtual bool OnStartElement(const char* name) { (void)name; return true; }
    virtual bool OnEndElement(const char* name) { (void)name; return true; }
    // All the text between two element tags, whole: entities replaced, line breaks,
    // CDATA sections, comments and the parser's buffer edges joined. It comes just
    // before the next tag, so a processing instruction inside it comes first. Never
    // empty; text cut off by a malformed tag is not delivered.
    virtual bool OnCharacters(const char* text, size_t length) { (void)text; (void)length; return true; }
    virtual bool OnProcessingInstruction(const char* target, const char* data)
    {
        (void)target;
        (void)data;
        return true;
    }
    // A reference to an entity the document declares only in an external DTD, which
    // is never read.
    virtual bool OnSkippedEntity(const char* name) { (void)name; return true; }
};

}  // namespace PYX
