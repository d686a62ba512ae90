#pragma once
// Fixed-size byte records the game program copies whole; the transport itself
// never looks into them.

struct tMessage {
    char m_Bytes[1022];
};

struct tPacket {
    char m_Bytes[1024];
};

static_assert(sizeof(tMessage) == 1022, "tMessage is 1022 bytes");
static_assert(sizeof(tPacket) == 1024, "tPacket is 1024 bytes");
