// The reader targets build target algorithms without running them: their box query
// answers nothing here, so the scene and the renderer it stands on stay out.

#include "CSceneManager.h"

bool CSceneManager::GetCollidingAABB(const tVector3&, const tVector3&, std::vector<tCollision>& out) const
{
    return !out.empty();
}
