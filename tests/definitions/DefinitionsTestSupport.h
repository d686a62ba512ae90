#pragma once
// Helpers of the definition tests: a writer of entity definitions, the captured
// message boxes and a fixture that gives each test a fresh resource manager with the
// game's directories and a scratch folder for hand-made definition files.

#include "CResourceManager.h"
#include "MessageBox.h"
#include "ScratchFolder.h"
#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const std::string& FixtureFolder()
{
    static const std::string folder = std::string(MURKHAVEN_FIXTURES) + "/definitions/";
    return folder;
}

// The lines of an entity definition, with the values a test may change.
struct tDefinitionLines {
    std::string name = "Tester";
    int kind = 1;
    std::string elementBits = "0";
    std::string script;
    std::string radius = "0.5";
    std::string offsetX = "0";
    std::string offsetZ = "0";
    std::vector<std::string> starters;
    std::vector<std::pair<std::string, std::string>> skills;
    std::vector<std::string> sounds;
    std::string configuration = "NoSets.xml";
    std::string description = "A test definition.";

    std::string Text() const
    {
        std::string text = name + "\n" + std::to_string(kind) + "\n";
        if (kind == 1 || kind == 2)
            text += elementBits + "\n" + script + "\n";
        for (const char* stat : {"100", "10", "5", "1", "8", "2", "1.25", "0", "3.5", "0.1", "1", "0.05", "10", "1"})
            text += std::string(stat) + "\n";
        text += radius + "\n" + offsetX + "\n7\n" + offsetZ + "\n";
        text += std::to_string(starters.size()) + "\n";
        for (const std::string& starter : starters)
            text += starter + "\n";
        text += std::to_string(skills.size()) + "\n";
        for (const auto& skill : skills)
            text += skill.first + "\n" + skill.second + "\n";
        text += std::to_string(sounds.size()) + "\n";
        for (const std::string& sound : sounds)
            text += sound + "\n";
        return text + configuration + "\n" + description + "\n";
    }
};

// Every test starts from a fresh manager with the game's directories, the model
// configurations of the fixtures, captured message boxes and the real renderer, which
// the appearances' textures need.
class CDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(64, 64);
        ASSERT_NE(m_pRenderer, nullptr);
        s_Boxes.clear();
        m_pPrevious = PYX::SetMessageBoxHandler(&RecordBox);
        CResourceManager* manager = CResourceManager::GetInstance();
        manager->RegisterDefaultDirectories();
        manager->SetResourceDirectory(RESOURCE_MODEL_CONFIGURATION, FixtureFolder().c_str());
    }
    void TearDown() override
    {
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
        PYX::SetMessageBoxHandler(m_pPrevious);
    }

    static void RecordBox(const char* text, const char* caption)
    {
        s_Boxes.push_back(std::string(text) + "|" + (caption ? caption : "(none)"));
    }

    static inline std::vector<std::string> s_Boxes;
    CScratchFolder m_Folder;

private:
    PYX::MessageBoxHandler m_pPrevious = nullptr;
    IPainter* m_pRenderer = nullptr;
};
