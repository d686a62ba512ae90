#pragma once
// Where in the document the parser is; valid during the parse that handed it out.

namespace PYX {

class ISaxLocator {
public:
    virtual int GetLineNumber() const = 0;    // from 1
    virtual int GetColumnNumber() const = 0;  // from 1

protected:
    ~ISaxLocator() = default;
};

}  // namespace PYX
