#pragma once
// Simple flat-coloured shapes appended to a generated mesh, each into the sub-mesh
// given (made, with those before it, when missing).

#include "GenMath.h"
#include "ModelWriter.h"

struct tGenColor {
    float r, g, b, a;
};

// Six faces with their own normals; texture coordinates span each face 0 to 1.
void AddBox(tGenMesh& mesh, const tVector3& min, const tVector3& max, const tGenColor& color, unsigned subMesh = 0);
void AddSphere(tGenMesh& mesh, const tVector3& centre, float radius, const tGenColor& color, int rings, int segments,
               unsigned subMesh = 0);
// An upright cylinder on the x-z plane at height y0 to y1 with a lid on top; the side's
// texture wraps once around it.
void AddCylinder(tGenMesh& mesh, float radius, float y0, float y1, const tGenColor& color, int segments,
                 unsigned subMesh = 0);
// A flat ring in the x-z plane at height y, facing up.
void AddRing(tGenMesh& mesh, float inner, float outer, float y, const tGenColor& color, int segments);
// Corners in order around the quad; the normal is given.
void AddQuad(tGenMesh& mesh, const tVector3 corners[4], const tVector3& normal, const tGenColor& color,
             unsigned subMesh = 0);

tGenJoint MakeJoint(const char* name, uint32_t id, int32_t parent, const tMatrix4x4& local);
// Every vertex added since first follows the joint alone.
void BindTo(tGenMesh& mesh, size_t first, uint32_t joint);
