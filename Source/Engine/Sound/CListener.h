#pragma once
// The ear of the 3D sounds. The sound manager holds the one listener; each setter
// hands the whole listener to the device at once.

#include "MathTypes.h"

class CListener {
public:
    CListener();
    CListener(float px, float py, float pz, float fx, float fy, float fz, float ux, float uy, float uz, float vx,
              float vy, float vz);

    void SetPosition(float x, float y, float z);
    void SetPosition(const tVector3& position);
    void SetForward(float x, float y, float z);
    void SetForward(const tVector3& forward);
    void SetUp(float x, float y, float z);
    void SetUp(const tVector3& up);
    void SetVelocity(float x, float y, float z);
    void SetVelocity(const tVector3& velocity);

    // Follows the four vectors, which the manager reads every frame.
    void Attach(tVector3* pForward, tVector3* pUp, tVector3* pVelocity, tVector3* pPosition);
    void Detach();

    // Hands the followed vectors (or the stored ones when not attached) to the device.
    void Apply() const;

    bool IsAttached() const { return m_bAttached; }
    const tVector3& GetPosition() const { return m_Position; }
    const tVector3& GetUp() const { return m_Up; }
    const tVector3& GetVelocity() const { return m_Velocity; }
    const tVector3& GetForward() const { return m_Forward; }

private:
    void Apply(const tVector3& position, const tVector3& velocity, const tVector3& forward,
               const tVector3& up) const;
    void ApplyStored() const;

    tVector3 m_Position;
    tVector3 m_Up;
    tVector3 m_Velocity;
    tVector3 m_Forward;
    tVector3* m_pAttachedPosition;
    tVector3* m_pAttachedUp;
    tVector3* m_pAttachedVelocity;
    tVector3* m_pAttachedForward;
    bool m_bAttached;
};
