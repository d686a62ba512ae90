/*
 * Adds nothing to the creature view; construction and destruction are the defaults.
 */
#include "CEnemyClient.h"

CEnemyClient::CEnemyClient() = default;

CEnemyClient::~CEnemyClient() = default;
