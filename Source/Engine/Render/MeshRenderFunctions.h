#pragma once
// The render functions of mesh nodes. Each takes the renderer from the renderer
// factory (nothing without one), draws the node's mesh sub-mesh by sub-mesh as
// triangles with the states of its appearance, and passes force = false to every
// state it sets.
//   RenderMesh: the world matrix, a planar shadow on the ground towards the nearest
//     light, then the mesh.
//   RenderMeshNoShadow: the world matrix and the mesh.
//   RenderMeshNoLighting: the mesh unlit; the lighting state is restored afterwards.
//   RenderMeshNoLightingNoDepthWrite: the same without depth writes; lighting and
//     depth states are restored afterwards.

class CSceneRenderNode;
class CSceneQuadNode;
class IPainter;

void RenderMesh(CSceneRenderNode* node);
void RenderMeshNoLighting(CSceneRenderNode* node);
void RenderMeshNoShadow(CSceneRenderNode* node);
void RenderMeshNoLightingNoDepthWrite(CSceneRenderNode* node);

// The enabled light of the renderer nearest to the node's world position, closer
// than 31.62 units (squared distance below 1000); the lower index wins a tie. -1 for
// none.
int FindNearestLight(IPainter* renderer, CSceneQuadNode* node);
