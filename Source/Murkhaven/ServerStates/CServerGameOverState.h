#pragma once
// The server state after every player died: it ignores everything until the play
// state shuts the server down. Its singleton lives until the process ends.

#include "IServerState.h"

class CServerGameOverState : public IServerState {
public:
    static CServerGameOverState* GetInstance();

    void Init(CGameServer* server) override;
    void Shutdown() override {}
    void Update() override {}
    void HandleMessage(const char*, int16_t, int8_t) override {}
    void HandlePlayerLeft(int8_t) override {}

    CGameServer* GetServer() const { return m_pServer; }

private:
    CServerGameOverState() = default;
    ~CServerGameOverState() override = default;

    CGameServer* m_pServer = nullptr;
};
