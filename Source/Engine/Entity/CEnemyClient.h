#pragma once
// An enemy on a client: a creature view of an enemy definition with the server's id.

#include "CCreatureClient.h"

class CEnemyClient : public CCreatureClient {
public:
    CEnemyClient();
    ~CEnemyClient() override;
};
