#pragma once
// Case-insensitive comparison of C strings, as the data names files and elements
// without regard to case.

#include <strings.h>

namespace PYX {

inline int StrICmp(const char* a, const char* b)
{
    return strcasecmp(a, b);
}

inline int StrNICmp(const char* a, const char* b, unsigned long n)
{
    return strncasecmp(a, b, n);
}

}  // namespace PYX

// The ordering of every name-keyed map of the system.
struct tStringComp {
    bool operator()(const char* a, const char* b) const { return PYX::StrICmp(a, b) < 0; }
};
