#pragma once
// The base of the client sub-states (lobby, level, shop) that a play state runs one
// at a time: the operations the play state and the connection drive them through,
// and the chat, input flags, loading pictures and leaving they share.

#include <cstdint>
#include <queue>

class CChatLog;
class CGameClient;
class IGameState;
class IPainter;

class ISubState {
public:
    static constexpr int kMaxChatChars = 200;
    static constexpr int kChatLineSize = 256;
    // Input flag bits (action code - 1).
    static constexpr int kFlagAccept = 1 << 0;
    static constexpr int kFlagLeft = 1 << 2;
    static constexpr int kFlagRight = 1 << 3;
    static constexpr int kFlagUp = 1 << 4;
    static constexpr int kFlagDown = 1 << 5;
    // The pictures shown while a level is being built.
    static constexpr int kLoadingPictures = 13;

    // A loading picture's file name; null outside 0-12.
    static const char* GetLoadingPictureName(int index);

    ISubState();
    virtual ~ISubState();
    ISubState(const ISubState&) = delete;
    ISubState& operator=(const ISubState&) = delete;

    virtual void Init(IGameState* owner) = 0;
    virtual void Shutdown() = 0;
    // Once per active local connection each time the play state's input gate opens.
    virtual void HandleInput(CGameClient* client, int flags) = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    // message: the whole message from its length field on; length: its checked size;
    // player: the receiving connection's player byte, which the handler may set.
    virtual void HandlePacket(const char* message, int16_t length, uint8_t* player) = 0;
    // The receiving connection is lost; no message can reach this call.
    virtual void HandleConnectionLost(uint8_t* player) = 0;

    // Typed characters into the chat line; Enter sends it through the client.
    void ChatInput(CGameClient* client);
    void ChatKeys(CGameClient* client, std::queue<char>& keys);
    void ResetChatInput();
    const char* GetChatLine() const { return m_ChatLine; }
    CChatLog* GetChatLog() const { return m_pChatLog; }

protected:
    void BaseInit(IGameState* owner);
    void BaseShutdown();
    void BaseRender();
    void BaseUpdate();
    // One loading picture at random (one draw).
    static int PickLoadingPicture();
    // The owner lets the player go and the game returns to the menu; nothing
    // without an owner.
    void LeaveToMenu(uint8_t player);

    CChatLog* m_pChatLog;
    IPainter* m_pRenderer;
    IGameState* m_pOwner;
    int32_t m_nChatLength;
    char m_ChatLine[kChatLineSize];

private:
    void SendChat(CGameClient* client);
};
