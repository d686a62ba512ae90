#pragma once
// Nodes for the scene tests, made and freed through the memory manager as the
// graph expects, and a box-shaped camera whose frustum is easy to reason about.

#include "CSceneQuadNode.h"
#include "CSceneSpatial.h"
#include "Math3D.h"
#include "core/MemManager.h"

template <typename T>
T* MakeNode(const char* name = nullptr)
{
    T* node = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
    node->SetName(name);
    return node;
}

template <typename T>
void FreeNode(T*& node)
{
    CMemManager::GetInstance()->DeleteObject(node);
}

inline CSceneQuadNode* MakeBox(const tVector3& min, const tVector3& max, const char* name = nullptr)
{
    CSceneQuadNode* node = MakeNode<CSceneQuadNode>(name);
    node->SetupAABB(min, max);
    return node;
}

// A real collision volume: the manager asks volumes whether they are dynamic.
inline CSceneSpatial* MakeVolume(const tVector3& min, const tVector3& max)
{
    CSceneSpatial* volume = MakeNode<CSceneSpatial>();
    volume->SetupAABB(min, max);
    return volume;
}

// An orthographic view of the cube centre +- half on every axis: view moves the centre
// to the origin, projection scales the cube onto clip space.
struct tBoxCamera {
    tMatrix4x4 view;
    tMatrix4x4 projection;
};

inline tBoxCamera BoxCamera(const tVector3& centre, float half)
{
    tBoxCamera camera;
    MatrixTranslate(camera.view, -centre.x, -centre.y, -centre.z);
    MatrixScale(camera.projection, 1.0f / half, 1.0f / half, 1.0f / half);
    return camera;
}
