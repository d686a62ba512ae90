#pragma once
// A SAX parser over expat. It delivers the events of ISaxCallbacks and reports a
// failure as a result with a message ("file:line:column: what"), never by throwing;
// only an exception thrown by a callback leaves a parse, after the parser is freed.
// External entities and DTDs are never loaded.

#include "ISaxCallbacks.h"

#include <cstddef>
#include <string>

namespace PYX {

class CSaxParser {
public:
    // Bytes handed to expat at a time when parsing a file.
    static const size_t CHUNK_SIZE = 8192;

    CSaxParser() = default;
    CSaxParser(const CSaxParser&) = delete;
    CSaxParser& operator=(const CSaxParser&) = delete;

    // Opens the file through PYX::OpenFile. A file that cannot be opened delivers no
    // event at all. True when the document parsed to its end.
    bool ParseFile(const char* path, ISaxCallbacks& callbacks);
    // The same for a document in memory; name stands for it in the error message.
    bool ParseBuffer(const char* data, size_t size, ISaxCallbacks& callbacks, const char* name = "buffer");

    // Why the last parse failed; empty after a successful one.
    const std::string& GetError() const { return m_Error; }

private:
    bool Refuse(const char* method);

    bool m_bParsing = false;
    std::string m_Error;
};

}  // namespace PYX
