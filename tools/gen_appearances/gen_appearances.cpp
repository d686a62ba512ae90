// Writes the game's sample appearance files (binary ".apr.bin") and the small BMP
// textures they name into a Resources folder, byte by byte in little-endian order,
// without any of the game's own code, so the game's readers are tested on files they
// did not write. The output is committed; running this again must reproduce it.
//
// Mesh IDs follow the nodes of the matching models:
//   wallTile: 0 wallTile, 1 railTile, 2 backFace
//   wallCap_I, wallCap_O: 0 railTile, 1 pPlaneShape2, 2 pPlaneShape3
//   PlayerRing: 0 PlayerRingShape; Wolf, the player bodies and the creatures: 0 body
//   weapons: 0 with sub-mesh 0 the blade or head, sub-mesh 1 the grip
//   Helmet1 to Helmet8, legoHat: 0, one sub-mesh
//   the dungeon's props (Pillar, Barrel, Crate, Torch, Rubble, Cobweb): 0; the pillar's
//   sub-mesh 0 is the shaft, 1 its base and top. Barrel.tga and Crate.tga come from
//   the texture generator.

#include "GenOutput.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PutF32(tBytes& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

struct tRGB {
    unsigned char r, g, b;
};

struct tColor {
    float r, g, b, a;
};

struct tSubMesh {
    const char* texture;  // null: none
    uint32_t unit;
    tColor ambient, diffuse, emissive, specular;
    int32_t shininess;
};

struct tMesh {
    uint32_t id;
    std::vector<tSubMesh> subMeshes;
};

struct tAppearance {
    const char* file;
    std::vector<tMesh> meshes;
};

struct tTexture {
    const char* file;
    tRGB light, dark;
};

const tColor kNoLight{0, 0, 0, 1};

tSubMesh Matte(const char* texture, tColor diffuse)
{
    return tSubMesh{texture, 0, tColor{diffuse.r * 0.5f, diffuse.g * 0.5f, diffuse.b * 0.5f, 1}, diffuse, kNoLight,
                    kNoLight, 0};
}

tSubMesh Metal(const char* texture, tColor diffuse)
{
    tSubMesh sub = Matte(texture, diffuse);
    sub.specular = tColor{0.9f, 0.9f, 0.9f, 1};
    sub.shininess = 32;
    return sub;
}

tAppearance Weapon(const char* file, const char* texture, bool metal)
{
    const tColor white{1, 1, 1, 1};
    const tSubMesh head = metal ? Metal(texture, white) : Matte(texture, white);
    return tAppearance{file, {tMesh{0, {head, Matte(nullptr, tColor{0.35f, 0.2f, 0.1f, 1})}}}};
}

// Helmets: mesh 0, one sub-mesh, coloured by its material alone.
tAppearance Helmet(const char* file, tColor color, bool metal)
{
    return tAppearance{file, {tMesh{0, {metal ? Metal(nullptr, color) : Matte(nullptr, color)}}}};
}

std::vector<tAppearance> Appearances()
{
    const tColor white{1, 1, 1, 1};
    const tSubMesh rail = Matte("Rail.bmp", white);
    return {
        {"wallTile.apr.bin",
         {{0, {Matte("Stone.bmp", white)}}, {1, {rail}}, {2, {Matte(nullptr, tColor{0.05f, 0.05f, 0.05f, 1})}}}},
        {"wallCap_I.apr.bin", {{0, {rail}}, {1, {Matte("CapInner.bmp", white)}}, {2, {Matte("CapInner.bmp", white)}}}},
        {"wallCap_O.apr.bin", {{0, {rail}}, {1, {Matte("CapOuter.bmp", white)}}, {2, {Matte("CapOuter.bmp", white)}}}},
        {"PlayerRing.apr.bin", {{0, {tSubMesh{"Ring.bmp", 0, white, white, tColor{0.3f, 0.3f, 0.3f, 1}, kNoLight, 0}}}}},
        Weapon("Sword1.apr.bin", "Sword1.bmp", true),
        Weapon("Sword2.apr.bin", "Sword2.bmp", true),
        Weapon("Sword3.apr.bin", "Sword3.bmp", true),
        Weapon("Mace1.apr.bin", "Mace1.bmp", true),
        Weapon("Mace2.apr.bin", "Mace2.bmp", true),
        Weapon("Mace3.apr.bin", "Mace3.bmp", true),
        Weapon("Staff1.apr.bin", "Staff1.bmp", false),
        Weapon("Staff2.apr.bin", "Staff2.bmp", false),
        {"Wolf.apr.bin", {{0, {Matte("Wolf.bmp", white)}}}},
        {"Warrior.apr.bin", {{0, {Matte("Warrior.bmp", white)}}}},
        {"Wizard.apr.bin", {{0, {Matte("Wizard.bmp", white)}}}},
        {"Druid.apr.bin", {{0, {Matte("Druid.bmp", white)}}}},
        {"Zombie.apr.bin", {{0, {Matte("Zombie.bmp", white)}}}},
        {"Ooze.apr.bin", {{0, {Metal("Ooze.bmp", white)}}}},
        // The boss smoulders a little in the dark.
        {"Infernal.apr.bin", {{0, {tSubMesh{"Infernal.bmp", 0, white, white, tColor{0.3f, 0.1f, 0.05f, 1}, kNoLight, 0}}}}},
        {"Pillar.apr.bin", {{0, {Matte("Stone.bmp", white), Matte("CapOuter.bmp", white)}}}},
        {"Barrel.apr.bin", {{0, {Matte("Barrel.tga", white)}}}},
        {"Crate.apr.bin", {{0, {Matte("Crate.tga", white)}}}},
        {"Torch.apr.bin", {{0, {Matte("Rail.bmp", white)}}}},
        {"Rubble.apr.bin", {{0, {Matte("Stone.bmp", white)}}}},
        // Pale threads glow a little so they read on a dark floor.
        {"Cobweb.apr.bin", {{0, {tSubMesh{"Ring.bmp", 0, white, white, tColor{0.25f, 0.25f, 0.25f, 1}, kNoLight, 0}}}}},
        // Helmets carry no texture, so a program without a renderer can load them.
        Helmet("Helmet1.apr.bin", tColor{0.7f, 0.72f, 0.76f, 1}, true),
        Helmet("Helmet2.apr.bin", tColor{0.55f, 0.35f, 0.2f, 1}, false),
        Helmet("Helmet3.apr.bin", tColor{0.3f, 0.45f, 0.25f, 1}, false),
        Helmet("Helmet4.apr.bin", tColor{0.6f, 0.6f, 0.55f, 1}, true),
        Helmet("Helmet5.apr.bin", tColor{0.75f, 0.2f, 0.15f, 1}, true),
        Helmet("Helmet6.apr.bin", tColor{0.25f, 0.3f, 0.6f, 1}, true),
        Helmet("Helmet7.apr.bin", tColor{0.85f, 0.7f, 0.3f, 1}, true),
        Helmet("Helmet8.apr.bin", tColor{0.45f, 0.45f, 0.5f, 1}, false),
        Helmet("legoHat.apr.bin", tColor{1.0f, 0.85f, 0.05f, 1}, false),
    };
}

const tTexture kTextures[] = {
    {"Black.bmp", {0, 0, 0}, {0, 0, 0}},
    {"Stone.bmp", {150, 145, 135}, {120, 115, 108}},
    {"Rail.bmp", {110, 80, 50}, {90, 64, 40}},
    {"CapInner.bmp", {140, 140, 150}, {112, 112, 122}},
    {"CapOuter.bmp", {150, 135, 120}, {122, 108, 96}},
    {"Ring.bmp", {255, 255, 255}, {235, 235, 235}},
    {"Sword1.bmp", {190, 195, 205}, {160, 165, 175}},
    {"Sword2.bmp", {200, 185, 140}, {170, 155, 110}},
    {"Sword3.bmp", {150, 200, 230}, {120, 170, 200}},
    {"Mace1.bmp", {120, 120, 125}, {95, 95, 100}},
    {"Mace2.bmp", {170, 110, 70}, {140, 85, 50}},
    {"Mace3.bmp", {90, 90, 140}, {70, 70, 115}},
    {"Staff1.bmp", {140, 100, 60}, {115, 80, 45}},
    {"Staff2.bmp", {200, 170, 110}, {170, 140, 85}},
    {"Wolf.bmp", {105, 100, 95}, {80, 76, 72}},
    {"Warrior.bmp", {220, 210, 200}, {190, 180, 170}},
    {"Wizard.bmp", {215, 215, 230}, {185, 185, 205}},
    {"Druid.bmp", {215, 225, 200}, {185, 195, 170}},
    {"Zombie.bmp", {200, 210, 190}, {150, 165, 140}},
    {"Ooze.bmp", {230, 245, 255}, {200, 225, 240}},
    {"Infernal.bmp", {255, 200, 160}, {220, 150, 110}},
};

void PutColor(tBytes& out, const tColor& c)
{
    PutF32(out, c.a);
    PutF32(out, c.r);
    PutF32(out, c.g);
    PutF32(out, c.b);
}

tBytes WriteAppearance(const tAppearance& appearance)
{
    tBytes out = {'A', 'P', 'R'};
    PutF32(out, 0.1f);
    PutU32(out, static_cast<uint32_t>(appearance.meshes.size()));
    for (const tMesh& mesh : appearance.meshes) {
        PutU32(out, mesh.id);
        PutU32(out, static_cast<uint32_t>(mesh.subMeshes.size()));
        for (uint32_t k = 0; k < mesh.subMeshes.size(); ++k) {
            const tSubMesh& sub = mesh.subMeshes[k];
            PutU32(out, k);
            const uint32_t length = sub.texture ? static_cast<uint32_t>(std::strlen(sub.texture)) : 0;
            PutU32(out, length);
            if (length != 0) {
                out.insert(out.end(), sub.texture, sub.texture + length);
                PutU32(out, sub.unit);
            }
            PutColor(out, sub.ambient);
            PutColor(out, sub.diffuse);
            PutColor(out, sub.emissive);
            PutColor(out, sub.specular);
            PutU32(out, static_cast<uint32_t>(sub.shininess));
        }
    }
    return out;
}

// An 8 x 8 uncompressed 24-bit BMP in two shades, checkered in 2 x 2 squares.
tBytes WriteTexture(const tTexture& texture)
{
    const uint32_t side = 8;  // rows of 24 bytes need no padding
    tBytes out;
    PutBMPHeader(out, side, side);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const tRGB& c = ((x / 2 + y / 2) % 2 == 0) ? texture.light : texture.dark;
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_appearances <Resources folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;
    for (const tAppearance& appearance : Appearances())
        ok = WriteFile("gen_appearances", root + "/Graphics/Appearances/" + appearance.file,
                       WriteAppearance(appearance)) &&
             ok;
    for (const tTexture& texture : kTextures)
        ok = WriteFile("gen_appearances", root + "/Graphics/Textures/" + texture.file, WriteTexture(texture)) && ok;
    return ok ? 0 : 1;
}
