#pragma once
// Reader of the default joystick bindings file ("Resources/Scripts/DefaultBindings.joy"):
// records of three product words and, per button, the action codes bound to it.

#include <cstdint>
#include <vector>

class CJoyBindingFile {
public:
    static constexpr int kNumButtons = 12;

    // The codes of the first record whose product words equal the given ones: entry i
    // holds the codes of button i. Buttons beyond the joystick's twelve and codes
    // outside 1 to 18 are skipped. False when the file is missing, holds no such record,
    // or ends inside a record before the match is complete.
    static bool FindBindings(const char* path, const uint32_t (&productWords)[3],
                             std::vector<std::vector<int>>& buttonCodes);
};
