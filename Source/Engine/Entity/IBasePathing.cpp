/*
 * Keeps the clock of a steering strategy: SetTarget restarts it, Update advances it and still
 * returns true when the time equals the duration.
 */
#include "IBasePathing.h"

IBasePathing::IBasePathing() : m_pNode(nullptr), m_fDuration(0.0f), m_fElapsed(0.0f) {}

IBasePathing::~IBasePathing() = default;

void IBasePathing::Init(CSceneSpatial* node)
{
    m_pNode = node;
}

bool IBasePathing::Update(float dt, tVector3&, float)
{
    m_fElapsed += dt;
    return !(m_fElapsed > m_fDuration);
}

void IBasePathing::SetTarget(const tVector3& target, float duration)
{
    m_Target = target;
    m_fDuration = duration;
    m_fElapsed = 0.0f;
}
