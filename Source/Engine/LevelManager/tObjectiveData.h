#pragma once
// One change of an objective for the clients; the message is 72 progress, 73 complete
// or 74 fail.

#include <cstdint>

enum ObjectiveMessage : uint16_t {
    OBJECTIVE_PROGRESS = 72,
    OBJECTIVE_COMPLETE = 73,
    OBJECTIVE_FAIL = 74,
};

struct tObjectiveData {
    uint16_t message = 0;
    uint16_t playerID = 0;
    uint16_t objectiveID = 0;
};
