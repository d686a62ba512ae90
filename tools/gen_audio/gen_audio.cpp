// Writes the game's sample sounds and music into a folder: short synthesised tones
// and noise bursts, never recorded sound. Usage: gen_audio <folder>
// The output is the same on every run, so a build can regenerate it at will.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Random.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono or stereo signal of floats in -1..1, interleaved.
struct tSignal {
    int channels = 1;
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

tSignal Silence(int channels, double seconds)
{
    tSignal s;
    s.channels = channels;
    s.samples.assign(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels), 0.0f);
    return s;
}

// Attack and release ramps, so that no sound starts or ends with a click.
double Envelope(double t, double length, double attack, double release)
{
    if (t < attack)
        return t / attack;
    if (t > length - release)
        return std::max(0.0, (length - t) / release);
    return 1.0;
}

double Noise() { return 2.0 * PYX::Rand() / PYX::RANDOM_MAX - 1.0; }

// A tone whose pitch glides from f0 to f1, added to channel `channel` (-1: all).
void AddSweep(tSignal& s, double start, double length, double f0, double f1, double gain, int channel = -1)
{
    double phase = 0.0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 + (f1 - f0) * t / length;
        phase += 2.0 * kPi * f / kRate;
        const double v = gain * std::sin(phase) * Envelope(t, length, 0.005, 0.03);
        for (int c = 0; c < s.channels; ++c) {
            if (channel < 0 || channel == c)
                s.samples[(first + i) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] +=
                    static_cast<float>(v);
        }
    }
}

// Noise through a one-pole low-pass filter; lower `smooth` keeps more highs.
void AddNoise(tSignal& s, double start, double length, double smooth, double gain)
{
    double state = 0.0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        state = smooth * state + (1.0 - smooth) * Noise();
        const double v = gain * state * Envelope(t, length, 0.002, length * 0.7);
        for (int c = 0; c < s.channels; ++c)
            s.samples[(first + i) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] +=
                static_cast<float>(v);
    }
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A loopable tune: each bar an arpeggio of a chord over its root, left and right
// voices a little apart.
tSignal Tune(const std::vector<std::vector<int>>& chords, double barSeconds, double gain)
{
    tSignal s = Silence(2, barSeconds * static_cast<double>(chords.size()));
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int>& chord = chords[bar];
        const double start = barSeconds * static_cast<double>(bar);
        const double root = Note(chord[0] - 12);
        AddSweep(s, start, barSeconds, root, root, gain * 0.6, 0);
        AddSweep(s, start, barSeconds, root, root, gain * 0.6, 1);
        const double step = barSeconds / 8.0;
        for (int k = 0; k < 8; ++k) {
            const double f = Note(chord[static_cast<size_t>(k) % chord.size()]);
            AddSweep(s, start + step * k, step * 0.9, f, f, gain * 0.5, k % 2);
        }
    }
    return s;
}

bool Write(const std::string& path, const tSignal& s, int format, double compression)
{
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = s.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "gen_audio: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (compression >= 0.0) {
        if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
            int mode = SF_BITRATE_MODE_CONSTANT;
            sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        }
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    }
    std::vector<float> clipped(s.samples);
    for (float& v : clipped)
        v = std::max(-1.0f, std::min(1.0f, v));
    const sf_count_t frames = static_cast<sf_count_t>(s.Frames());
    const bool bOk = sf_writef_float(file, clipped.data(), frames) == frames;
    sf_close(file);
    return bOk;
}

bool WriteWav(const std::string& path, const tSignal& s) { return Write(path, s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1.0); }

bool WriteMp3(const std::string& path, const tSignal& s)
{
    return Write(path, s, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.9);
}

bool WriteOgg(const std::string& path, const tSignal& s) { return Write(path, s, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.8); }

// One part of a sound effect: a tone gliding from f0 to f1, or low-passed noise.
struct tLayer {
    bool bNoise;
    double start, length;
    double f0, f1;  // a tone's pitch
    double smooth;  // the noise's filter
    double gain;
};

tLayer Tone(double start, double length, double f0, double f1, double gain)
{
    return tLayer{false, start, length, f0, f1, 0.0, gain};
}

tLayer Hiss(double start, double length, double smooth, double gain)
{
    return tLayer{true, start, length, 0.0, 0.0, smooth, gain};
}

// A mono sound effect: its file, its length and its layers, added in order.
struct tEffect {
    const char* file;
    double seconds;
    std::vector<tLayer> layers;
};

// The noise the layers draw follows the order given, so every file stays the same as
// long as the effects before it do.
bool WriteEffects(const std::string& dir, const std::vector<tEffect>& effects)
{
    bool bOk = true;
    for (const tEffect& effect : effects) {
        tSignal s = Silence(1, effect.seconds);
        for (const tLayer& l : effect.layers) {
            if (l.bNoise)
                AddNoise(s, l.start, l.length, l.smooth, l.gain);
            else
                AddSweep(s, l.start, l.length, l.f0, l.f1, l.gain);
        }
        bOk &= WriteWav(dir + effect.file, s);
    }
    return bOk;
}

// The menus' and the player's sounds.
const std::vector<tEffect> kGameSounds = {
    {"MenuConfirm.wav", 0.18, {Tone(0.0, 0.08, Note(12), Note(12), 0.5), Tone(0.08, 0.10, Note(19), Note(19), 0.5)}},
    {"MenuCycle.wav", 0.06, {Tone(0.0, 0.06, Note(7), Note(5), 0.4)}},
    {"playerHurt.wav", 0.25, {Hiss(0.0, 0.25, 0.6, 0.8), Tone(0.0, 0.2, 220.0, 120.0, 0.4)}},
    {"PlayerDeath1.wav", 0.9, {Tone(0.0, 0.9, 600.0, 110.0, 0.5), Hiss(0.0, 0.5, 0.85, 0.4)}},
    {"Cast3 (Orlen).wav", 0.6, {Tone(0.0, 0.6, 300.0, 1200.0, 0.35), Tone(0.05, 0.55, 450.0, 1800.0, 0.2)}},
};

// The skills' phase sounds and the creatures' sounds. Written after everything else
// so that the noise they draw leaves the earlier files as they were.
const std::vector<tEffect> kSkillAndCreatureSounds = {
    {"SwordSwing.wav", 0.3, {Hiss(0.0, 0.3, 0.3, 0.5), Tone(0.0, 0.25, 180.0, 320.0, 0.2)}},
    {"SwordHit.wav", 0.2, {Hiss(0.0, 0.15, 0.5, 0.9), Tone(0.0, 0.2, 160.0, 90.0, 0.5)}},
    {"FireCast.wav", 0.7, {Hiss(0.0, 0.7, 0.9, 0.6), Tone(0.0, 0.7, 200.0, 500.0, 0.25)}},
    {"Explosion.wav", 0.8, {Hiss(0.0, 0.8, 0.95, 1.0), Tone(0.0, 0.5, 120.0, 40.0, 0.6)}},
    {"FrostCast.wav", 0.5, {Tone(0.0, 0.5, 1800.0, 900.0, 0.3), Tone(0.0, 0.5, 2400.0, 1200.0, 0.15)}},
    {"Heal.wav", 0.8,
     {Tone(0.0, 0.4, Note(0), Note(0), 0.3), Tone(0.2, 0.4, Note(4), Note(4), 0.3),
      Tone(0.4, 0.4, Note(7), Note(7), 0.3)}},
    {"Growl.wav", 0.6, {Hiss(0.0, 0.6, 0.97, 0.7), Tone(0.0, 0.6, 90.0, 70.0, 0.4)}},
    {"ZombieMoan.wav", 1.0, {Tone(0.0, 1.0, 140.0, 95.0, 0.45), Tone(0.0, 1.0, 210.0, 150.0, 0.2)}},
    {"OozeSquelch.wav", 0.35, {Hiss(0.0, 0.35, 0.92, 0.6), Tone(0.0, 0.35, 300.0, 120.0, 0.35)}},
    {"InfernalRoar.wav", 1.2, {Hiss(0.0, 1.2, 0.9, 0.8), Tone(0.0, 1.2, 110.0, 60.0, 0.6)}},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_audio <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    PYX::Srand(9);
    bool bOk = true;

    bOk &= WriteEffects(dir, kGameSounds);

    // Music: a few seconds each, made to loop.
    const std::vector<int> am = {0, 3, 7}, f = {-4, 0, 3}, c = {3, 7, 10}, g = {-2, 2, 5}, dm = {-7, -4, 0},
                           e = {-5, -1, 2};
    bOk &= WriteMp3(dir + "story.mp3", Tune({am, f, c, g}, 1.5, 0.3));
    bOk &= WriteMp3(dir + "title.mp3", Tune({am, dm, e, am}, 1.2, 0.3));
    bOk &= WriteMp3(dir + "charselect.mp3", Tune({c, g, am, f}, 1.0, 0.3));
    bOk &= WriteMp3(dir + "dead.mp3", Tune({dm, am, e, e}, 1.6, 0.3));
    bOk &= WriteMp3(dir + "level1.mp3", Tune({am, g, f, e}, 1.0, 0.3));
    bOk &= WriteMp3(dir + "level2.mp3", Tune({dm, f, c, am}, 1.0, 0.3));
    bOk &= WriteMp3(dir + "level3.mp3", Tune({e, am, dm, e}, 0.9, 0.3));
    bOk &= WriteMp3(dir + "level4.mp3", Tune({am, e, f, g}, 0.8, 0.3));
    bOk &= WriteOgg(dir + "shop.ogg", Tune({c, f, g, c}, 1.0, 0.3));
    bOk &= WriteEffects(dir, kSkillAndCreatureSounds);
    return bOk ? 0 : 1;
}
