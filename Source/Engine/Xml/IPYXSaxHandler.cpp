/*
 * Supplies the answers a handler falls back on: S_OK is not negative, so the parse goes on past an
 * event that is not overridden.
 */
#include "IPYXSaxHandler.h"

HRESULT IPYXSaxHandler::putDocumentLocator(const PYX::ISaxLocator*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::startDocument()
{
    return S_OK;
}

HRESULT IPYXSaxHandler::endDocument()
{
    return S_OK;
}

HRESULT IPYXSaxHandler::startPrefixMapping(const char*, const char*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::endPrefixMapping(const char*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::startElement(const char*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::endElement(const char*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::characters(const char*, int)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::ignorableWhitespace(const char*, int)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::processingInstruction(const char*, const char*)
{
    return S_OK;
}

HRESULT IPYXSaxHandler::skippedEntity(const char*)
{
    return S_OK;
}

// The destructor is pure virtual to keep the class abstract, but derived destructors still call
// it, so this body must exist.
IPYXSaxHandler::~IPYXSaxHandler()
{
}
