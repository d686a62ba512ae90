#pragma once
// Shared by the item tests: the classic LCG written out on its own, so a test works
// out the draws it expects without the code under test, and a fixture that gives
// every test the game's resource folders and a clean loot handler.

#include "CLootHandler.h"
#include "CResourceManager.h"
#include "Random.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// The first count results of the sequence seeded with seed.
inline std::vector<int> Draws(unsigned seed, size_t count)
{
    uint32_t state = seed;
    std::vector<int> draws;
    for (size_t i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        draws.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return draws;
}

// The smallest seed whose first count draws satisfy wanted.
inline unsigned FindSeed(size_t count, const std::function<bool(const std::vector<int>&)>& wanted)
{
    for (unsigned seed = 1;; ++seed)
        if (wanted(Draws(seed, count)))
            return seed;
}

inline int Roll(int draw)
{
    return draw % 99 + 1;
}

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        m_nBytes = CMemManager::GetInstance()->GetTotalBytes();
    }
    void TearDown() override
    {
        CLootHandler::DeleteInstance();
        CResourceManager::KillInstance();
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), m_nBytes) << "memory left registered";
    }

    static std::string Fixture(const char* name) { return std::string(MURKHAVEN_FIXTURES) + "/items/" + name; }

    unsigned m_nBytes = 0;
};
