// One drawn client frame of four Warrior characters with swords that cast their first
// skill again as soon as the last use ended: trails, phase emitters and sounds on the
// null sound device, in a generated level with the bodies at its entrance. A second
// row has four Wizards casting their projectile without pause; each projectile flies
// as the host announced it and ends when the host reports it finished.

#include "CCharacterClient.h"
#include "CClientLevelManager.h"
#include "CEntityCharacterClient.h"
#include "CEntitySettingsResource.h"
#include "CLevelSettings.h"
#include "CSkillClient.h"
#include "CSkillObjectManager.h"
#include "CSkillSetting.h"
#include "CTimer.h"
#include "CWeapon.h"
#include "ClientHold.h"
#include "FixedStepLayout.h"
#include "ItemTypes.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <utility>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

CWeapon* Weapon(const char* name, const char* model, const char* appearance)
{
    CWeapon* weapon = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(weapon, 1);
    weapon->SetProperties(ITEM_WEAPON, name, 1, 2, 1.0f);
    weapon->SetPrefix(45, false);
    weapon->SetModelInfo(model, appearance);
    return weapon;
}

CWeapon* Sword()
{
    return Weapon("Sword", "Sword1.mdl.bin", "Sword1.apr.bin");
}

// Four characters of the class in the level's player slots, each with the weapon.
void AddCharacters(CClientLevelManager& level, CCharacterClient (&characters)[CServerLevelManager::kNumPlayers],
                   const char* classFile, CWeapon* (*weapon)())
{
    const auto* settings = static_cast<const CEntitySettingsResource*>(
        level.GetResourceBucket().LoadResource(classFile, RESOURCE_ENTITY_SETTINGS));
    for (uint16_t slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
        CEntityCharacterClient* body = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(body, 1);
        body->Init(settings->GetEntitySettings(), slot, 5.0f, 180.0f);
        characters[slot].Init(body, 3, static_cast<char>(slot), 0, 0, nullptr, nullptr, nullptr, nullptr);
        characters[slot].SetWeapon(weapon(), 0);
        level.AddCharacter(&characters[slot], slot);
    }
}

void BM_ClientCharactersCasting(benchmark::State& state)
{
    CClientHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 3);
    CLevelSettings& layout = fixed.Get();
    {
        CClientLevelManager level;
        level.Create(&layout, 1);
        CCharacterClient characters[CServerLevelManager::kNumPlayers];
        AddCharacters(level, characters, "Warrior.cfg", &Sword);
        for (auto _ : state) {
            timer->Step(kFrame);
            for (CCharacterClient& character : characters) {
                if (character.GetEntity()->GetActiveSkill() == nullptr)
                    character.UseSkill(0, &level);
                character.Update(kFrame, &level);
            }
            level.Update();
            level.Render();
        }
        level.Destroy();
    }
}
BENCHMARK(BM_ClientCharactersCasting)->Unit(benchmark::kMicrosecond);

CWeapon* Staff()
{
    return Weapon("Staff", "Staff1.mdl.bin", "Staff1.apr.bin");
}

// The host's part: a projectile announced when a cast reaches its release, reported
// finished after the skill's flight time.
class CHostProjectiles {
public:
    void Frame(CClientLevelManager& level, CCharacterClient (&characters)[CServerLevelManager::kNumPlayers])
    {
        ++m_nFrame;
        for (unsigned slot = 0; slot < CServerLevelManager::kNumPlayers; ++slot) {
            const auto* skill = dynamic_cast<const CSkillClient*>(characters[slot].GetEntity()->GetActiveSkill());
            // A new cast starts with its release flag clear.
            if (skill == nullptr || !skill->HasSpawnedProjectile()) {
                m_bReleased[slot] = false;
                continue;
            }
            if (m_bReleased[slot])
                continue;
            m_bReleased[slot] = true;
            level.SpawnProjectile(m_nNextID, 1.0f, slot, skill->GetSetting()->GetFilename());
            m_Flying.emplace_back(m_nNextID++, m_nFrame + kFlightFrames);
        }
        while (!m_Flying.empty() && m_Flying.front().second <= m_nFrame) {
            level.GetSkillObjectManager().DisableSkillObject(m_Flying.front().first);
            m_Flying.pop_front();
        }
    }

    unsigned Announced() const { return m_nNextID; }

private:
    static constexpr unsigned kFlightFrames = 90;
    bool m_bReleased[CServerLevelManager::kNumPlayers] = {};
    unsigned m_nNextID = 0;
    unsigned m_nFrame = 0;
    std::deque<std::pair<unsigned, unsigned>> m_Flying;
};

void BM_ClientCharactersCastingProjectiles(benchmark::State& state)
{
    CClientHold renderer;
    if (!renderer.Ready()) {
        state.SkipWithError("no renderer");
        return;
    }
    CTimer* timer = CTimer::GetInstance();
    CFixedStepLayout fixed(99, 3);
    CLevelSettings& layout = fixed.Get();
    {
        CClientLevelManager level;
        level.Create(&layout, 1);
        CCharacterClient characters[CServerLevelManager::kNumPlayers];
        AddCharacters(level, characters, "Wizard.cfg", &Staff);
        CHostProjectiles host;
        for (auto _ : state) {
            timer->Step(kFrame);
            for (CCharacterClient& character : characters) {
                if (character.GetEntity()->GetActiveSkill() == nullptr)
                    character.UseSkill(0, &level);
                character.Update(kFrame, &level);
            }
            host.Frame(level, characters);
            level.Update();
            level.Render();
        }
        state.counters["flying"] = static_cast<double>(level.GetSkillObjectManager().GetSkillObjects().size());
        state.counters["announced"] = static_cast<double>(host.Announced());
        level.Destroy();
    }
}
BENCHMARK(BM_ClientCharactersCastingProjectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
