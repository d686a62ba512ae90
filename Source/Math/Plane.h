#pragma once
// Planes a*x + b*y + c*z + d = 0.

#include "MathTypes.h"

// Makes the normal unit length and scales d alike; a plane without a normal is
// copied as it is.
tPlane& PlaneNormalize(tPlane& out, const tPlane& p);
// Positive on the side the normal points to; the true distance when p is normalised.
float PlaneVectorDistance(const tPlane& p, const tVector3& point);
