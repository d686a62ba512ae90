// Reads the input as a skill definition without its resources, writes it back and
// reads that again: nothing may crash or leak, and once written the definition must
// come back the same.

#include "CResourceManager.h"
#include "CSkillSetting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const std::string& text, bool& read)
{
    std::istringstream in(text);
    CSkillSetting setting;
    read = setting.LoadFile(in, false);
    std::ostringstream out;
    setting.WriteFile(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool read = false;
    const std::string once = Written(std::string(reinterpret_cast<const char*>(data), size), read);
    // A texts cut at its field may end in a CR, which the next read drops: compare
    // from the second writing on.
    bool again = false;
    const std::string twice = Written(once, again);
    bool thrice = false;
    if (read && (!again || Written(twice, thrice) != twice || !thrice))
        std::abort();
    CResourceManager::KillInstance();
    return 0;
}
