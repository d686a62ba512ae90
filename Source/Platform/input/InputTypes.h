#pragma once
// The records and device states that the input layer hands to the Engine. Their
// fields and object offsets are those the key-binding tables and the Engine's
// input code are written against: key states indexed by the classic PC key codes,
// a mouse of three axes and eight buttons, joysticks with six axes, two sliders,
// four hats and 128 buttons.

#include <cstdint>

namespace PYX {

enum InputResult {
    INPUT_OK = 0,
    INPUT_NOT_ACQUIRED,  // the device must be acquired first
    INPUT_LOST,          // the device went away; acquiring it may bring it back
    INPUT_FAILED         // the request cannot be carried out on this device
};

// One buffered change of a device, in the order the changes happened.
struct tDeviceRecord {
    uint32_t nOffset;     // object offset: key code, or the offsets below
    uint32_t nData;       // bit 7 of the low byte set = pressed; axes: position or movement
    uint32_t nTimeStamp;  // milliseconds
    uint32_t nSequence;   // rises by one per change, across all devices
    uint32_t nAppData;
};

struct tMouseState {
    int32_t lX;  // movement since the last state read
    int32_t lY;
    int32_t lZ;  // wheel, 120 per notch
    uint8_t rgbButtons[8];
};

struct tJoystickState {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    int32_t lRx;
    int32_t lRy;
    int32_t lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];  // hundredths of a degree clockwise from up; centred = JOY_POV_CENTRED
    uint8_t rgbButtons[128];
};

// What identifies a joystick model: its product words (the vendor id in the low and
// the product id in the high half of the first, the other two zero).
struct tDeviceInfo {
    uint32_t nProduct1;
    uint32_t nProduct2;
    uint32_t nProduct3;
    char szName[128];
};

constexpr uint32_t JOY_POV_CENTRED = 0xFFFFFFFFu;

constexpr uint32_t MOUSE_OFFSET_X = 0;
constexpr uint32_t MOUSE_OFFSET_Y = 4;
constexpr uint32_t MOUSE_OFFSET_Z = 8;
constexpr uint32_t MOUSE_OFFSET_BUTTON0 = 12;

constexpr uint32_t JOY_OFFSET_X = 0;
constexpr uint32_t JOY_OFFSET_Y = 4;
constexpr uint32_t JOY_OFFSET_SLIDER0 = 24;
constexpr uint32_t JOY_OFFSET_POV0 = 32;
constexpr uint32_t JOY_OFFSET_BUTTON0 = 48;

constexpr int NUM_MOUSE_BUTTONS = 8;
constexpr int NUM_JOY_AXES = 8;  // x, y, z, rx, ry, rz and two sliders
constexpr int NUM_JOY_POVS = 4;
constexpr int NUM_JOY_BUTTONS = 128;

}  // namespace PYX
