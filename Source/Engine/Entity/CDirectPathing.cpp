#include "CDirectPathing.h"

#include "CSceneSpatial.h"
#include "Vector.h"

CDirectPathing::CDirectPathing() = default;

void CDirectPathing::Init(CSceneSpatial* node)
{
    IBasePathing::Init(node);
}

bool CDirectPathing::Update(float dt, tVector3& desired, float speed)
{
    if (!IBasePathing::Update(dt, desired, speed))
        return false;
    desired.x = m_Direction.x;
    desired.z = m_Direction.z;
    return true;
}

// normalize(node - target) with x and z negated: x and z point at the target, while
// the height difference keeps its weight in the length, so a target straight above
// gives x = z = 0.
void CDirectPathing::SetTarget(const tVector3& target, float duration)
{
    IBasePathing::SetTarget(target, duration);
    if (m_pNode == nullptr) {
        Vect3Set(m_Direction, 0.0f, 0.0f, 0.0f);
        return;
    }
    tVector3 away;
    Vect3Normalize(m_Direction, Vect3Subt(away, m_pNode->GetLocalPosition(), target));
    m_Direction.x = -m_Direction.x;
    m_Direction.z = -m_Direction.z;
}
