// The renderer plug-in of the widget tests: the factory of the test program beside this
// "Fresco.so" loads it as it would the real one and gets a recording painter.

#include "UIPainter.h"

extern "C" __attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CUIPainter* painter = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(painter, 1);
}

extern "C" __attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
