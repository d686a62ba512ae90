#include "CAreaCone.h"

CAreaCone::~CAreaCone() = default;
