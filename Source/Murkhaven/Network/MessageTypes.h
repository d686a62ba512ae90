#pragma once
// Numbers of every game message type, and the header every message starts with:
// int16 total length, int16 type, u8 player byte (0xFF for none), then the payload.

#include <cstdint>

enum eMessageType : int16_t {
    MSG_JOIN = 3,
    MSG_PLAYER_LEFT = 4,
    MSG_CHAT = 6,
    MSG_PLAYER_VELOCITY = 7,
    MSG_ENTER_LOBBY = 11,
    MSG_LOBBY_READY = 12,
    MSG_LOBBY_CYCLE_CLASS = 13,
    MSG_LOBBY_ADD_CLASSES = 14,
    MSG_LOBBY_ACTIVATE = 15,
    MSG_LOBBY_RENAME = 16,
    MSG_PLAYER_ACTION = 17,
    MSG_LEVEL_LOADED = 18,
    MSG_SHOP_STEP = 19,
    MSG_SHOP_INPUT = 20,
    MSG_LOBBY_WELCOME = 24,
    MSG_SERVER_CLOSING = 25,
    MSG_LOBBY_PLAYERS = 26,
    MSG_CHAT_LINE = 27,
    MSG_LOBBY_PLAYER_LEFT = 29,
    MSG_STAGE_CHANGE = 34,
    MSG_ENTITY_POSITION = 36,
    MSG_ALL_READY = 37,
    MSG_LOBBY_CLASS = 38,
    MSG_LOBBY_PLAYER_READY = 39,
    MSG_LOBBY_NAME = 40,
    MSG_SPAWN_ENEMY = 41,
    MSG_SPAWN_BOSS = 42,
    MSG_KILL_ENTITY = 43,
    MSG_ENTITIES_KILLED = 44,
    MSG_PLAYER_ACTION_DONE = 45,
    MSG_GIVE_ITEM = 46,
    MSG_ENTITY_SNAPSHOT = 47,
    MSG_SPAWN_PET = 48,
    MSG_PLAYER_SNAPSHOT = 49,
    MSG_ENTITIES_INACTIVE = 50,
    MSG_SPAWN_GROUP = 51,
    MSG_GROUP_SNAPSHOT = 52,
    MSG_HITS = 53,
    MSG_BOSS_SKILLS = 54,
    MSG_SPAWN_PROJECTILE = 55,
    MSG_SKILL_OBJECTS_DONE = 56,
    MSG_PLAYERS_RESPAWN = 57,
    MSG_GAME_OVER = 58,
    MSG_GROUP_MEMBERS = 59,
    MSG_ALL_LEVEL_LOADED = 60,
    MSG_PLAYER_STUNNED = 61,
    MSG_SPAWN_EMITTER = 62,
    MSG_SHOP_STAGE = 63,
    MSG_SHOP_CURSOR = 64,
    MSG_SHOP_EQUIPMENT = 65,
    MSG_SHOP_OPEN = 66,
    MSG_EXPERIENCE_SPENT = 67,
    MSG_SHOP_SUPPLY_CURSOR = 68,
    MSG_SHOP_SKILL_CURSOR = 69,
    MSG_SHOP_SKILLS = 70,
    MSG_OBJECTIVE_CREATE = 71,
    MSG_OBJECTIVE_PROGRESS = 72,
    MSG_OBJECTIVE_COMPLETE = 73,
    MSG_OBJECTIVE_FAIL = 74,
    MSG_PLAYER_DEATH = 75,
    MSG_LEVEL_UP = 76,
    MSG_LEVEL_SEED = 77,
    MSG_LOAD_ROOM = 78,
};

constexpr int kMessageHeaderSize = 5;
constexpr int kMessagePayload = kMessageHeaderSize;
// The player byte of the server's own messages and of a client not yet welcomed.
constexpr uint8_t kNoPlayer = 0xFF;
constexpr int kMaxPlayers = 4;

// Header fields of a message that holds at least its header (little-endian).
inline int16_t MessageLength(const char* message)
{
    return static_cast<int16_t>(static_cast<uint8_t>(message[0]) | (static_cast<uint8_t>(message[1]) << 8));
}

inline int16_t MessageType(const char* message)
{
    return static_cast<int16_t>(static_cast<uint8_t>(message[2]) | (static_cast<uint8_t>(message[3]) << 8));
}

inline uint8_t MessagePlayer(const char* message) { return static_cast<uint8_t>(message[4]); }
