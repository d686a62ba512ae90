#pragma once
// Every render-state record in one include.

#include "CAlphaState.h"
#include "CCullState.h"
#include "CDepthState.h"
#include "CFillState.h"
#include "CLightState.h"
#include "CLightingState.h"
#include "CMaterialState.h"
#include "CPointSpriteState.h"
#include "CShadeState.h"
#include "CStencilState.h"
#include "CTextureCombineState.h"
#include "CTextureState.h"
#include "IRenderState.h"
#include "tColorf.h"
