#pragma once
// An ordered set of child elements drawn inside the group's translation. The group
// owns its children: they must come from the memory manager's object templates, since
// ReleaseChildren and the destructor free them through it.

#include "CUIElement.h"

#include <list>

class CUIGroup : public CUIElement {
public:
    CUIGroup();
    ~CUIGroup() override;

    // Takes ownership; false for a null child, which is not kept.
    bool AddChild(CUIElement* child);
    // The n-th child (0 is the first), or null.
    CUIElement* GetChild(unsigned n);
    unsigned GetNumChildren() const { return static_cast<unsigned>(m_Children.size()); }

    void Render(IPainter* renderer, tMatrix4x4& m) override;
    // Draws the children in order inside whatever translation m already holds.
    void RenderChildren(IPainter* renderer, tMatrix4x4& m);
    // Releases and deletes every child in order and empties the list.
    void ReleaseChildren();
    void Release() override { ReleaseChildren(); }

private:
    std::list<CUIElement*> m_Children;
    std::list<CUIElement*>::iterator m_Iter;
};
