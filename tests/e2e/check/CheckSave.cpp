// Loads Save/scrtable.hsc of the working directory through the game's own reader:
// status 0 when it loads, 1 when it is missing or malformed.
#include "CHighScoreTable.h"

#include <cstdio>

int main()
{
    CHighScoreTable* table = CHighScoreTable::GetInstance();
    const bool loaded = table->Load();
    if (!loaded)
        std::fprintf(stderr, "%s does not load\n", CHighScoreTable::kFileName);
    CHighScoreTable::DeleteInstance();
    return loaded ? 0 : 1;
}
