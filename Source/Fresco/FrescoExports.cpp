// The plug-in's two exports, looked up by name by the renderer factory.

#include "CFresco.h"
#include "core/MemManager.h"

extern "C" {

__attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CFresco* renderer = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(renderer, 1);
}

__attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr && *renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
}
