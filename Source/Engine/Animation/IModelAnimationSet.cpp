/*
 * Picks the reader class for an animation file by its extension and runs the map through which a
 * set owns its animations. The new set is empty until Create reads the file; readers add through
 * AddAnimation, since the map is private, and Destroy deletes what was added.
 */
#include "IModelAnimationSet.h"

#include "CBINModelAnimationSet.h"
#include "CXMLModelAnimationSet.h"
#include "CXModelAnimationSet.h"

#include <cstring>

namespace {

template <typename T>
IModelAnimationSet* MakeSet()
{
    T* set = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(set, 1);
    return set;
}

}  // namespace

IModelAnimationSet* IModelAnimationSet::GetModelAnimationSet(const char* path)
{
    // The last dot counts, so "a.b.xml" goes to the "xml" reader, while "dir.x/walk" yields
    // "x/walk" and matches none.
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot)
        return nullptr;
    const char* extension = dot + 1;
    if (PYX::StrICmp(extension, "bin") == 0)
        return MakeSet<CBINModelAnimationSet>();
    if (PYX::StrICmp(extension, "x") == 0)
        return MakeSet<CXModelAnimationSet>();
    if (PYX::StrICmp(extension, "xml") == 0)
        return MakeSet<CXMLModelAnimationSet>();
    return nullptr;
}

IModelAnimationSet::IModelAnimationSet()
{
}

IModelAnimationSet::~IModelAnimationSet()
{
}

void IModelAnimationSet::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (auto& entry : m_Animations)
        memory->DeleteObject(entry.second);
    m_Animations.clear();
}

void IModelAnimationSet::AddAnimation(CModelAnimation* animation)
{
    auto found = m_Animations.find(animation->GetName());
    if (found != m_Animations.end()) {
        if (found->second == animation)
            return;
        CModelAnimation* old = found->second;
        // The key points at the old animation's name, so the entry leaves the map before that
        // animation is deleted.
        m_Animations.erase(found);
        CMemManager::GetInstance()->DeleteObject(old);
    }
    m_Animations.emplace(animation->GetName(), animation);
}
