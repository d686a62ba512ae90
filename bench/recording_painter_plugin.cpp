// The renderer plug-in of the benchmarks that measure the game's side of drawing
// through the tests' recording painter; each benchmark's factory loads it from beside
// the program and clears its call list every iteration.

#include "CRecordingPainter.h"

extern "C" __attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CRecordingPainter* painter = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(painter, 1);
}

extern "C" __attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
