#include "IRenderState.h"

// Out of line so that the base's type information lives once, in this library.
IRenderState::~IRenderState() = default;
