#pragma once
// The server's lobby: current from Host until the first level starts. It offers the
// classes of "Resources/Scripts/GameInfo.txt", keeps one record per slot, answers
// the lobby messages, and once every joined player is ready announces the level.

#include "IServerState.h"
#include "Messages.h"

#include <string>
#include <vector>

class CServerLobbyState : public IServerState {
public:
    static constexpr const char* kClassFile = "Resources/Scripts/GameInfo.txt";
    static constexpr float kStartDelay = 1.0f;
    static constexpr uint8_t kFirstLevel = 1;
    static constexpr int kExtraRooms = 3;

    static CServerLobbyState* GetInstance();
    static void DeleteInstance();

    void Init(CGameServer* server) override;
    void Shutdown() override;
    void Update() override;
    void HandleMessage(const char* message, int16_t length, int8_t slot) override;
    void HandlePlayerLeft(int8_t slot) override;

    // Fresh records for count slots.
    void SetupPlayers(int16_t count);
    // Runs the lobby clock by the given seconds, as Update does by the frame time.
    void Advance(float seconds);

    // Reads a class file: CRs dropped, a count above the lines present cut to them.
    // False, with the reason, for a missing file, no class, or a class line that
    // names a path.
    static bool ReadClassFile(const char* path, std::vector<std::string>& classes, std::string& error);

    bool HasClasses() const { return !m_Classes.empty(); }
    const std::string& GetClassError() const { return m_ClassError; }
    const std::vector<std::string>& GetClasses() const { return m_Classes; }
    const std::vector<tLobbyPlayer>& GetPlayers() const { return m_Players; }
    bool IsAllReady() const { return m_bAllReady; }
    bool HasStartedLevel() const { return m_bLevelStarted; }
    uint32_t GetSeed() const { return m_nSeed; }

private:
    CServerLobbyState();
    ~CServerLobbyState() override = default;
    CServerLobbyState(const CServerLobbyState&) = delete;
    CServerLobbyState& operator=(const CServerLobbyState&) = delete;

    tLobbyPlayer* Record(int slot);
    void SendAll(int16_t length);
    void Join(int slot);
    void Chat(const char* message, int16_t length, int slot);
    void Ready(const char* message, int16_t length, int slot);
    void CycleClass(const char* message, int16_t length, int slot);
    void Rename(const char* message, int16_t length, int slot);
    void StartLevel();

    CGameServer* m_pServer;
    float m_fStartTimer;
    std::vector<tLobbyPlayer> m_Players;
    std::vector<std::string> m_Classes;
    std::string m_ClassError;
    char m_Buffer[Messages::kMaxMessageSize];
    uint32_t m_nSeed;
    bool m_bAllReady;
    bool m_bLevelStarted;

    static CServerLobbyState* m_pInstance;
};
