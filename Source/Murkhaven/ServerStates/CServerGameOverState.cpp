/*
 * Marks the global stage as game over and keeps the server that GetServer hands out.
 */
#include "CServerGameOverState.h"

#include "ServerStage.h"

CServerGameOverState* CServerGameOverState::GetInstance()
{
    static CServerGameOverState* instance = new CServerGameOverState;
    return instance;
}

void CServerGameOverState::Init(CGameServer* server)
{
    ServerStage = SERVER_STAGE_GAME_OVER;
    m_pServer = server;
}
