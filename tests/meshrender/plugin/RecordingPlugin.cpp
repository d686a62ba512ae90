// A renderer plug-in for the draw-sequence tests: the factory of a test program that
// sits beside this "Fresco.so" loads it as it would load the real one, and gets a
// recording renderer that draws nothing.

#include "CapturingPainter.h"

extern "C" __attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CCapturingPainter* painter = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(painter, 1);
}

extern "C" __attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
