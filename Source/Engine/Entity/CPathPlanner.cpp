/*
 * Forwards steering calls to a single strategy object, which it gets from the memory manager and
 * binds to a scene node; without one, targets are dropped and updates report false.
 */
#include "CPathPlanner.h"

#include "CDirectPathing.h"
#include "core/MemManager.h"

CPathPlanner::CPathPlanner() : m_pPathing(nullptr) {}

CPathPlanner::~CPathPlanner()
{
    Destroy();
}

void CPathPlanner::Destroy()
{
    CMemManager::GetInstance()->DeleteObject(m_pPathing);
}

void CPathPlanner::Init(CSceneSpatial* node, int kind)
{
    // The old strategy goes first, so a second Init does not leak it.
    Destroy();
    if (kind == kDirect) {
        CDirectPathing* direct = nullptr;
        m_pPathing = CMemManager::GetInstance()->AllocateObjectDirect(direct, 1);
    }
    if (m_pPathing != nullptr)
        m_pPathing->Init(node);
}

bool CPathPlanner::Update(float dt, tVector3& desired, float speed)
{
    return m_pPathing != nullptr && m_pPathing->Update(dt, desired, speed);
}

void CPathPlanner::SetTarget(const tVector3& target, float duration)
{
    if (m_pPathing != nullptr)
        m_pPathing->SetTarget(target, duration);
}
