/*
 * Holds the one process-wide current stage, which begins in the lobby.
 */
#include "ServerStage.h"

uint8_t ServerStage = SERVER_STAGE_LOBBY;
