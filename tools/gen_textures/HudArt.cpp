// The pictures of the players' panels, their skill and potion icons and the minimap:
// flat colours with alpha, integer arithmetic only, so the output is the same on every
// machine. The panel pictures are 256 x 256 and share one centre; from the rim inwards
// lie the player-colour ring, the health ring and the momentum ring, with the four icon
// places inside them and the counts on the plate in the open bottom of the rings.

#include "HudArt.h"

#include "GenOutput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct tRGBA {
    int r, g, b, a;
};

const tRGBA kClear = {0, 0, 0, 0};

class CPicture {
public:
    CPicture(int width, int height)
        : m_nWidth(width), m_nHeight(height), m_Pixels(static_cast<size_t>(width * height), kClear)
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // y counts from the bottom row, as the file stores it and the texture maps it.
    tRGBA& At(int x, int y) { return m_Pixels[static_cast<size_t>(y * m_nWidth + x)]; }
    const tRGBA& At(int x, int y) const { return m_Pixels[static_cast<size_t>(y * m_nWidth + x)]; }

    // Every pixel whose centre lies at a distance from (cx, cy) in [inner, outer), in
    // doubled units so that the centre of a 256 picture (128, 128) falls between pixels.
    template <typename TPaint>
    void Ring(int cx2, int cy2, int inner2, int outer2, TPaint paint)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x) {
                const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                const int d2 = dx * dx + dy * dy;
                if (d2 >= inner2 * inner2 && d2 < outer2 * outer2)
                    paint(At(x, y), x, y);
            }
    }
    void Fill(int x0, int y0, int x1, int y1, const tRGBA& colour)  // x1, y1 excluded
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                At(x, y) = colour;
    }

private:
    int m_nWidth, m_nHeight;
    std::vector<tRGBA> m_Pixels;
};

const int kPanel = 256;
// Doubled radii of the panel's bands.
const int kColourInner = 232, kColourOuter = 256;
const int kHealthInner = 196, kHealthOuter = 228;
const int kMomentumInner = 168, kMomentumOuter = 192;

tRGBA Shade(const tRGBA& c, int delta)
{
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return {clamp(c.r + delta), clamp(c.g + delta), clamp(c.b + delta), c.a};
}

// A band lighter in its middle, so a ring reads as rounded.
template <typename TPicture>
void ShadedRing(TPicture& picture, int inner2, int outer2, const tRGBA& colour)
{
    const int middle = (inner2 + outer2) / 2, half = (outer2 - inner2) / 2;
    picture.Ring(kPanel, kPanel, inner2, outer2, [&](tRGBA& p, int x, int y) {
        const int dx = 2 * x + 1 - kPanel, dy = 2 * y + 1 - kPanel;
        int d = 0;
        while ((d + 1) * (d + 1) <= dx * dx + dy * dy)
            ++d;
        p = Shade(colour, 40 - 60 * std::abs(d - middle) / (half > 0 ? half : 1));
    });
}

CPicture Background()
{
    CPicture picture(kPanel, kPanel);
    picture.Ring(kPanel, kPanel, 0, kColourOuter, [](tRGBA& p, int, int) { p = {40, 44, 58, 255}; });
    // The empty grooves the gauges fill.
    picture.Ring(kPanel, kPanel, kHealthInner, kHealthOuter, [](tRGBA& p, int, int) { p = {22, 22, 30, 255}; });
    picture.Ring(kPanel, kPanel, kMomentumInner, kMomentumOuter, [](tRGBA& p, int, int) { p = {22, 22, 30, 255}; });
    // The plate under the three counts, with a mark before each: a life, a health
    // potion, a momentum potion.
    picture.Fill(62, 14, 204, 44, {176, 164, 128, 255});
    picture.Fill(64, 16, 202, 42, {206, 194, 156, 255});
    picture.Fill(70, 24, 78, 34, {150, 30, 30, 255});
    picture.Fill(132, 24, 140, 34, {210, 40, 40, 255});
    picture.Fill(170, 28, 178, 38, {40, 80, 220, 255});
    return picture;
}

CPicture ColourRing()
{
    CPicture picture(kPanel, kPanel);
    ShadedRing(picture, kColourInner, kColourOuter, {215, 215, 215, 255});
    return picture;
}

CPicture HealthRing()
{
    CPicture picture(kPanel, kPanel);
    ShadedRing(picture, kHealthInner, kHealthOuter, {190, 24, 24, 255});
    return picture;
}

CPicture MomentumRing()
{
    CPicture picture(kPanel, kPanel);
    ShadedRing(picture, kMomentumInner, kMomentumOuter, {30, 70, 210, 255});
    return picture;
}

// Dark lines along the edges of the bands.
CPicture Overlay()
{
    CPicture picture(kPanel, kPanel);
    for (int edge : {kMomentumInner, kMomentumOuter, kHealthInner, kHealthOuter, kColourInner, kColourOuter})
        picture.Ring(kPanel, kPanel, edge - 3, edge + 1, [](tRGBA& p, int, int) { p = {12, 12, 16, 255}; });
    return picture;
}

// The whole disc, dark red, crossed out.
CPicture GameOver()
{
    CPicture picture(kPanel, kPanel);
    picture.Ring(kPanel, kPanel, 0, kColourOuter, [](tRGBA& p, int, int) { p = {70, 10, 12, 255}; });
    picture.Ring(kPanel, kPanel, 0, kColourOuter, [](tRGBA& p, int x, int y) {
        if (std::abs(x - y) < 12 || std::abs(x + y - (kPanel - 1)) < 12)
            p = {150, 140, 140, 255};
    });
    return picture;
}

// The picture behind the respawn clock: a dim disc inside the rings with an hourglass.
CPicture Death()
{
    CPicture picture(kPanel, kPanel);
    picture.Ring(kPanel, kPanel, 0, kMomentumInner - 4, [](tRGBA& p, int, int) { p = {30, 30, 36, 220}; });
    for (int y = 78; y < 178; ++y) {
        const int half = std::abs(y - 128) * 36 / 50 + 2;
        picture.Fill(128 - half, y, 128 + half, y + 1, {200, 200, 200, 255});
    }
    return picture;
}

// Skill icons: a framed square in the skill's colour with its sign.
enum tSign { SIGN_DISC, SIGN_DIAMOND, SIGN_CROSS, SIGN_RING, SIGN_BARS, SIGN_CHEVRON };

struct tIcon {
    const char* file;
    tRGBA colour;
    tSign sign;
};

const tIcon kIcons[] = {
    {"ArcaneMissileIcon.tga", {140, 60, 200, 255}, SIGN_DIAMOND},
    {"BashIcon.tga", {130, 120, 110, 255}, SIGN_DISC},
    {"CleaveIcon.tga", {150, 140, 130, 255}, SIGN_CHEVRON},
    {"EntangleIcon.tga", {50, 140, 50, 255}, SIGN_CROSS},
    {"ExecuteIcon.tga", {160, 30, 30, 255}, SIGN_CHEVRON},
    {"FireballIcon.tga", {230, 110, 20, 255}, SIGN_DISC},
    {"FlameWaveIcon.tga", {230, 80, 20, 255}, SIGN_BARS},
    {"FrostBoltIcon.tga", {80, 170, 230, 255}, SIGN_DIAMOND},
    {"HealIcon.tga", {230, 220, 120, 255}, SIGN_CROSS},
    {"InfernalClawIcon.tga", {170, 40, 20, 255}, SIGN_BARS},
    {"InfernalCurseIcon.tga", {110, 20, 60, 255}, SIGN_RING},
    {"InfernalFireboltIcon.tga", {200, 60, 10, 255}, SIGN_DIAMOND},
    {"InfernalRageIcon.tga", {200, 20, 20, 255}, SIGN_RING},
    {"InfernalSlamIcon.tga", {150, 50, 30, 255}, SIGN_DISC},
    {"MeteorIcon.tga", {240, 150, 40, 255}, SIGN_RING},
    {"OozeSpitIcon.tga", {120, 180, 40, 255}, SIGN_DISC},
    {"SlashIcon.tga", {180, 180, 190, 255}, SIGN_BARS},
    {"SummonWolfIcon.tga", {120, 100, 70, 255}, SIGN_CHEVRON},
    {"SwarmIcon.tga", {90, 120, 40, 255}, SIGN_BARS},
    {"ThornsIcon.tga", {40, 110, 40, 255}, SIGN_DIAMOND},
    {"WarCryIcon.tga", {200, 160, 40, 255}, SIGN_RING},
    {"WhirlwindIcon.tga", {160, 170, 180, 255}, SIGN_RING},
    {"WolfBiteIcon.tga", {110, 90, 60, 255}, SIGN_DISC},
    {"WrathIcon.tga", {240, 230, 160, 255}, SIGN_CHEVRON},
    {"ZombieClawIcon.tga", {90, 120, 90, 255}, SIGN_BARS},
};

const int kIcon = 64;

bool InSign(tSign sign, int x, int y)
{
    const int dx = 2 * x + 1 - kIcon, dy = 2 * y + 1 - kIcon;  // doubled units
    const int d2 = dx * dx + dy * dy;
    switch (sign) {
    case SIGN_DISC:
        return d2 < 36 * 36;
    case SIGN_DIAMOND:
        return std::abs(dx) + std::abs(dy) < 44;
    case SIGN_CROSS:
        return (std::abs(dx) < 12 && std::abs(dy) < 44) || (std::abs(dy) < 12 && std::abs(dx) < 44);
    case SIGN_RING:
        return d2 >= 24 * 24 && d2 < 40 * 40;
    case SIGN_BARS:
        return std::abs(dy) < 40 && (std::abs(dx + 24) < 6 || std::abs(dx) < 6 || std::abs(dx - 24) < 6);
    case SIGN_CHEVRON:
        return std::abs(dx) < 40 && dy - std::abs(dx) < 20 && dy - std::abs(dx) > -4;
    }
    return false;
}

CPicture Icon(const tRGBA& colour, tSign sign)
{
    CPicture picture(kIcon, kIcon);
    picture.Fill(0, 0, kIcon, kIcon, {20, 20, 26, 255});
    picture.Fill(3, 3, kIcon - 3, kIcon - 3, Shade(colour, -70));
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            if (InSign(sign, x, y))
                picture.At(x, y) = Shade(colour, 30 * y / kIcon);
    return picture;
}

// A round flask with a neck and a cork.
CPicture Potion(const tRGBA& colour)
{
    CPicture picture(kIcon, kIcon);
    picture.Ring(kIcon, 52, 0, 46, [](tRGBA& p, int, int) { p = {30, 30, 36, 255}; });
    picture.Ring(kIcon, 52, 0, 40, [&](tRGBA& p, int, int y) { p = Shade(colour, 2 * y - 30); });
    picture.Fill(26, 44, 38, 56, {30, 30, 36, 255});
    picture.Fill(28, 44, 36, 54, {190, 200, 210, 255});
    picture.Fill(27, 54, 37, 60, {130, 90, 50, 255});
    return picture;
}

// The floor picture of the minimap: a disc with a faint grid; clear outside it.
CPicture MinimapOverlay()
{
    const int size = 128;
    CPicture picture(size, size);
    picture.Ring(size, size, 0, size, [](tRGBA& p, int x, int y) {
        p = (x % 16 == 0 || y % 16 == 0) ? tRGBA{150, 136, 100, 255} : tRGBA{196, 182, 140, 255};
    });
    picture.Ring(size, size, size - 8, size, [](tRGBA& p, int, int) { p = {90, 80, 60, 255}; });
    return picture;
}

// White, so the vertex colour of the mark shows; a dark edge keeps it apart from the floor.
CPicture MinimapBlip()
{
    const int size = 32;
    CPicture picture(size, size);
    picture.Ring(size, size, 0, 30, [](tRGBA& p, int, int) { p = {40, 40, 40, 255}; });
    picture.Ring(size, size, 0, 24, [](tRGBA& p, int, int) { p = {255, 255, 255, 255}; });
    return picture;
}

// Drawn across the whole map: a white triangle at the top of the rim, pointing out.
CPicture MinimapArrow()
{
    const int size = 128;
    CPicture picture(size, size);
    for (int y = 104; y < 124; ++y) {
        const int half = (124 - y) * 10 / 20;
        picture.Fill(64 - half - 1, y, 64 + half + 1, y + 1, {255, 255, 255, 255});
    }
    return picture;
}

// 32 bits with 8 alpha bits, bottom row first.
tBytes WriteTGA(const CPicture& picture)
{
    tBytes out;
    PutTGAHeader(out, picture.Width(), picture.Height(), 32, 8);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const tRGBA& c = picture.At(x, y);
            out.insert(out.end(), {static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.a)});
        }
    return out;
}

}  // namespace

bool WriteHudArt(const std::string& folder)
{
    const struct {
        const char* file;
        CPicture (*make)();
    } pictures[] = {
        {"hud.tga", Background},           {"hudcolour.tga", ColourRing},
        {"health.tga", HealthRing},        {"mom.tga", MomentumRing},
        {"Hudoverlay.tga", Overlay},       {"HudGameOver.tga", GameOver},
        {"hudDeath.tga", Death},           {"minimapOverlay.tga", MinimapOverlay},
        {"minimapBlip.tga", MinimapBlip},  {"minimapArrow.tga", MinimapArrow},
    };
    bool ok = true;
    for (const auto& picture : pictures)
        ok = WriteFile("gen_textures", folder + picture.file, WriteTGA(picture.make())) && ok;
    for (const tIcon& icon : kIcons)
        ok = WriteFile("gen_textures", folder + icon.file, WriteTGA(Icon(icon.colour, icon.sign))) && ok;
    ok = WriteFile("gen_textures", folder + "SkillHealthPotion.tga", WriteTGA(Potion({200, 30, 30, 255}))) && ok;
    ok = WriteFile("gen_textures", folder + "SkillMomentumPotion.tga", WriteTGA(Potion({40, 80, 220, 255}))) && ok;
    return ok;
}
