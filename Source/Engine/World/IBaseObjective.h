#pragma once
// The server objective attached to a player body: the operations the actors and the
// level manager call. The body owns its objectives and deletes them through their
// virtual destructor; the objective classes themselves fill in the rest.

#include <cstdint>

class IBaseObjective {
public:
    virtual ~IBaseObjective() = default;
    // One server frame, called by the owning body's ActiveUpdate.
    virtual void Update() = 0;
    virtual void OnProgress() = 0;
    virtual void OnComplete() = 0;
    virtual void OnFail() = 0;
    virtual void FinishObjective() = 0;
    // Writes the creation payload into buffer; returns its length.
    virtual uint16_t GetNetworkCreateBuffer(char* buffer) = 0;
};
