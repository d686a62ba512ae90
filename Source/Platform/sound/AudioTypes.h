#pragma once
// Plain values that the sound layer exchanges with the Engine. The layer has no
// dependency on Math, so vectors travel as three floats.

#include <cstdint>

namespace PYX {

struct tAudioVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Names one playing of a sound on one channel. A channel that is reused gets a new
// generation, so an id kept from an earlier playing no longer reaches it.
struct tChannelId {
    int32_t index = -1;
    uint32_t generation = 0;

    bool IsValid() const { return index >= 0; }
};

// How a sound is opened: a stream decodes while it plays, a sample is decoded whole
// at creation; a 3D sound is mixed down to mono so that it can be positioned.
enum AudioSoundFlags : unsigned {
    AUDIO_SAMPLE = 0x0,
    AUDIO_STREAM = 0x1,
    AUDIO_3D = 0x2,
};

}  // namespace PYX
