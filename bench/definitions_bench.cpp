// Costs of the definition files: a cold load of every sample player class, creature
// and boss with its skills, sounds, model, appearance and animations, and the parse
// of one skill file. Textures are name-only stand-ins: the renderer's upload is not
// what these measure.

#include "CResourceManager.h"
#include "CSkillSetting.h"
#include "CTextureResource.h"
#include "IResource.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A texture resource that keeps its name and makes no texture.
class CNameOnlyTexture : public CTextureResource {
public:
    void Create(const char* path) override { IResource::Create(path); }
};

void AtRepository()
{
    static const bool moved = chdir(MURKHAVEN_SOURCE_DIR) == 0;
    (void)moved;
}

void BM_ColdLoadOfEveryDefinition(benchmark::State& state)
{
    AtRepository();
    CResourceManager::RegisterResourceClass(RESOURCE_TEXTURE, &MakeResourceObject<CNameOnlyTexture>);
    const struct {
        const char* file;
        uint32_t type;
    } definitions[] = {{"Warrior.cfg", RESOURCE_ENTITY_SETTINGS}, {"Wizard.cfg", RESOURCE_ENTITY_SETTINGS},
                       {"Druid.cfg", RESOURCE_ENTITY_SETTINGS},   {"Wolf.cfg", RESOURCE_ENTITY_SETTINGS},
                       {"Zombie.cfg", RESOURCE_ENEMY_SETTINGS},   {"Ooze.cfg", RESOURCE_ENEMY_SETTINGS},
                       {"Infernal.cfg", RESOURCE_BOSS_SETTINGS}};
    for (auto _ : state) {
        CResourceManager* manager = CResourceManager::GetInstance();
        manager->RegisterDefaultDirectories();
        for (const auto& definition : definitions)
            benchmark::DoNotOptimize(manager->LoadResource(definition.file, definition.type));
        state.counters["resources"] = manager->GetNumberOfResources();
        CResourceManager::KillInstance();
    }
}
BENCHMARK(BM_ColdLoadOfEveryDefinition)->Unit(benchmark::kMillisecond);

void BM_ParseOneSkillFile(benchmark::State& state)
{
    AtRepository();
    std::ifstream file("Resources/Scripts/Skills/Fireball.skl", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string data = text.str();
    for (auto _ : state) {
        std::istringstream in(data);
        CSkillSetting setting;
        benchmark::DoNotOptimize(setting.LoadFile(in, false));
    }
    CResourceManager::KillInstance();
}
BENCHMARK(BM_ParseOneSkillFile)->Unit(benchmark::kMicrosecond);

}  // namespace
