/*
 * Adds the static bit to the inherited type bits; ids start at 0.
 */
#include "CSceneStatic.h"

CSceneStatic::CSceneStatic() : m_nID(0)
{
    AddType(SCENE_NODE_STATIC);
}

CSceneStatic::~CSceneStatic() = default;
