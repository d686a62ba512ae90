// Writes "Scripts/Minimap.bin", the minimap settings the settings page and the pause
// menu start from, field by field through the bounded writer: location x, y, z and
// radius (floats), tile radius (unsigned 32 bits), enabled (one byte); 21 bytes,
// little-endian. The file is committed, and running this again must reproduce it.

#include "AtomicFile.h"
#include "CBinaryWriter.h"

#include <cstdio>
#include <string>

namespace {

struct tMinimapDefaults {
    float x = 75.0f, y = 60.0f, z = 0.0f;
    float radius = 10.0f;
    uint32_t tileRadius = 10;
    bool enabled = true;
};

std::string Encode(const tMinimapDefaults& settings)
{
    PYX::CBinaryWriter writer;
    writer.WriteFloat(settings.x);
    writer.WriteFloat(settings.y);
    writer.WriteFloat(settings.z);
    writer.WriteFloat(settings.radius);
    writer.WriteU32(settings.tileRadius);
    writer.WriteU8(settings.enabled ? 1 : 0);
    const std::vector<unsigned char>& bytes = writer.GetData();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_minimap_settings <Resources folder>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/Scripts/Minimap.bin";
    if (!PYX::WriteFileAtomically(path, Encode(tMinimapDefaults()))) {
        std::fprintf(stderr, "gen_minimap_settings: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
