// Reads the input as an entity, enemy and boss definition. The input holds the
// definition and, after a line "--", the boss's skill-group file; skill names load
// from the same scratch folder, where nothing else exists, so every model and sound
// fails to load. Nothing may crash or leak, a refused or model-less definition is
// never valid, and every listed skill appears once.

#include "CBossSettings.h"
#include "CEntitySettings.h"
#include "CResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/murkhaven-fuzz-entity-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

void Check(const CEntitySettings& settings)
{
    if (settings.GetValid())
        std::abort();
    const CEntitySettings::tSkillList& skills = settings.GetSkills();
    for (size_t i = 0; i < skills.size(); ++i)
        for (size_t j = i + 1; j < skills.size(); ++j)
            if (skills[i].first == skills[j].first)
                std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Names are file names in the scratch folder; a path could reach endless files.
    if (input.find('/') != std::string::npos)
        return 0;
    const size_t split = input.find("\n--\n");
    std::ofstream(Folder() + "Fuzz.cfg", std::ios::binary) << input.substr(0, split);
    std::ofstream(Folder() + "Fuzz.grp", std::ios::binary)
        << (split == std::string::npos ? std::string() : input.substr(split + 4));

    CResourceManager* manager = CResourceManager::GetInstance();
    for (uint32_t type = 0; type < NUM_RESOURCE_TYPES; ++type)
        manager->SetResourceDirectory(type, Folder().c_str());
    const std::string path = Folder() + "Fuzz.cfg";
    {
        CEntitySettings player;
        player.Init(path.c_str());
        Check(player);
        CBossSettings boss;
        boss.Init(path.c_str());
        Check(boss);
        for (int group = 0; group < BOSS_GROUP_COUNT; ++group)
            if ((boss.GetSkillGroupCount(group) == 0) != (boss.GetSkillGroup(group) == nullptr))
                std::abort();
    }
    CResourceManager::KillInstance();
    return 0;
}
