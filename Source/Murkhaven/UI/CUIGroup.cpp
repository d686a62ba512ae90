/*
 * Keeps a list of owned elements, finds them by index and draws them in insertion order inside one
 * begin and end of its own translation.
 */
#include "CUIGroup.h"

#include "core/MemManager.h"

CUIGroup::CUIGroup() : m_Iter(m_Children.end()) {}

CUIGroup::~CUIGroup()
{
    ReleaseChildren();
}

bool CUIGroup::AddChild(CUIElement* child)
{
    if (child == nullptr)
        return false;
    m_Children.push_back(child);
    return true;
}

CUIElement* CUIGroup::GetChild(unsigned n)
{
    // Walks with the same m_Iter that RenderChildren steps, so a child must not call this on its
    // parent while being drawn.
    for (m_Iter = m_Children.begin(); m_Iter != m_Children.end(); ++m_Iter, --n)
        if (n == 0)
            return *m_Iter;
    return nullptr;
}

void CUIGroup::Render(IPainter* renderer, tMatrix4x4& m)
{
    BeginTranslate(renderer, m);
    RenderChildren(renderer, m);
    EndTranslate(renderer, m);
}

void CUIGroup::RenderChildren(IPainter* renderer, tMatrix4x4& m)
{
    for (m_Iter = m_Children.begin(); m_Iter != m_Children.end(); ++m_Iter)
        (*m_Iter)->Render(renderer, m);
}

void CUIGroup::ReleaseChildren()
{
    CMemManager* memory = CMemManager::GetInstance();
    while (!m_Children.empty()) {
        CUIElement* child = m_Children.front();
        // Unlinked before it is freed, so the list never holds a dead pointer.
        m_Children.pop_front();
        child->Release();
        memory->DeleteObject(child);
    }
    m_Iter = m_Children.end();
}
