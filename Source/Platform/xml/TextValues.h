#pragma once
// Values from the text of data files. The readers take the first token of a text
// and read it as atoi and atof would, but always in the C locale: a process whose
// locale writes "1,5" must still read "1.5" as one and a half.

#include <string_view>

namespace PYX {

// The first run of characters other than space, tab and newline; empty when the
// text has none.
std::string_view FirstToken(std::string_view text);

// As atoi on the token: leading blanks, a sign, digits up to the first other
// character; 0 when there are none. Values beyond int saturate at its limits.
int ParseInt(std::string_view text);

// As atof on the token, in the C locale: 0 when it does not start with a number.
double ParseDouble(std::string_view text);
float ParseFloat(std::string_view text);

}  // namespace PYX
