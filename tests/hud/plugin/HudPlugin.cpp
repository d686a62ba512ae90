// The renderer plug-in of the HUD tests: the factory of the test program beside this
// "Fresco.so" loads it as it would the real one and gets a recording painter.

#include "HudPainter.h"

extern "C" __attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CHudPainter* painter = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(painter, 1);
}

extern "C" __attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
