#pragma once
// Everything of the math library in one include.

#include "Intersection.h"
#include "MathTypes.h"
#include "Matrix.h"
#include "Plane.h"
#include "Quaternion.h"
#include "Vector.h"
