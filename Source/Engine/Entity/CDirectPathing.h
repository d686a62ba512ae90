#pragma once
// Steering in a straight line: the direction from the node to the target, taken when
// the target is set and kept until the duration runs out.

#include "IBasePathing.h"

class CDirectPathing : public IBasePathing {
public:
    CDirectPathing();

    void Init(CSceneSpatial* node) override;
    // Writes the unit direction's x and z into desired (its y is left alone); the
    // caller scales it. A target on the node's own position gives the zero direction.
    bool Update(float dt, tVector3& desired, float speed) override;
    void SetTarget(const tVector3& target, float duration) override;

    const tVector3& GetDirection() const { return m_Direction; }

private:
    tVector3 m_Direction;
};
