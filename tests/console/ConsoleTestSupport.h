#pragma once
// The console tests: the real renderer with the 2D screens' view, the game's resource
// directories and an initialised console; lines are typed through HandleKeys as the
// input handler would deliver them.

#include "CConsole.h"
#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

class ConsoleTest : public ScreenPixels {
protected:
    void SetUp() override
    {
        ScreenPixels::SetUp();
        if (HasFatalFailure())
            return;
        m_pConsole = CConsole::GetInstance();
        m_pConsole->Init();
    }
    void TearDown() override
    {
        CConsole::DeleteInstance();
        m_pConsole = nullptr;
        ScreenPixels::TearDown();
    }

    void Keys(const std::string& text, bool up = false, bool down = false)
    {
        std::queue<char> typed;
        for (char c : text)
            typed.push(c);
        m_pConsole->HandleKeys(up, down, typed);
    }
    void Up() { Keys("", true, false); }
    void Down() { Keys("", false, true); }

    // Types the line and Enter; the lines printed after the echo, oldest first.
    std::vector<std::string> Run(const std::string& line)
    {
        Keys(line + "\n");
        std::vector<std::string> printed;
        for (const char* text : m_pConsole->GetLines())
            printed.insert(printed.begin(), text);
        // Everything after the newest echo was printed by the line.
        size_t echo = printed.size();
        while (echo > 0 && printed[echo - 1] != line)
            --echo;
        return std::vector<std::string>(printed.begin() + echo, printed.end());
    }
    std::string Newest() const { return m_pConsole->GetLines().empty() ? "" : m_pConsole->GetLines().front(); }

    CConsole* m_pConsole = nullptr;
};
