#pragma once
// Runs one XML file through a handler with the shared reader, the way every reader of
// this folder loads its file.

#include "CXMLReader.h"

// The problem that makes the file unusable, or null when it was read whole: the
// handler's own error first, else a document that began but never ended.
template <typename Handler>
const char* ReadXmlFile(Handler& handler, const char* path)
{
    CXMLReader* reader = CXMLReader::GetInstance();
    reader->LoadHandler(&handler);
    reader->ReadFile(path);
    reader->LoadHandler(nullptr);
    reader->Reset();
    if (!handler.GetError().empty())
        return handler.GetError().c_str();
    if (handler.IsStarted() && !handler.IsComplete())
        return "not a well-formed XML document";
    return nullptr;
}
