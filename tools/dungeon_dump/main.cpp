// dungeon_dump <rooms> <seed> [configuration]: generates a dungeon from the game's
// data (run from the repository root) and prints it, one character per tile, then
// every record. Two runs with the same arguments print the same bytes.

#include "CLevelSettings.h"
#include "CResourceManager.h"
#include "LayoutDump.h"

#include "core/CException.h"
#include "core/MemManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <rooms> <seed> [configuration]\n", argv[0]);
        return 2;
    }
    const unsigned rooms = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    const char* configuration = argc > 3 ? argv[3] : "random.cfg.xml";

    PYX::RegisterNameOnlyResources();
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    int status = 0;
    CLevelSettings* layout = nullptr;
    try {
        CMemManager::GetInstance()->AllocateObjectDirect(layout, 1);
        layout->GenerateRandom(configuration, seed, rooms);
        std::printf("dungeon rooms %u seed %u\n%s", rooms, seed, PYX::DumpLayout(*layout).c_str());
    } catch (PYX::CException& error) {
        std::fprintf(stderr, "%s (%s:%ld)\n", error.what(), error.GetFile(), error.GetLine());
        status = 1;
    }
    CMemManager::GetInstance()->DeleteObject(layout);
    CResourceManager::KillInstance();
    return status;
}
