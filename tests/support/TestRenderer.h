#pragma once
// Opens the renderer plug-in that sits beside the test program (the real one, or a
// recording one for call-sequence tests) with its window, as the game does, and closes
// both again. Drawing tests use Mesa's software renderer.

#include "CRendererFactory.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>

inline void CloseTestRenderer(IPainter*& renderer)
{
    if (renderer != nullptr)
        renderer->Destroy();
    CRendererFactory::GetInstance()->Destroy();
    CRendererFactory::KillInstance();
    renderer = nullptr;
}

// Null, with a test failure that says why, when the plug-in or its window cannot open.
inline IPainter* OpenTestRenderer(int width, int height)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (!factory->Create(1)) {
        ADD_FAILURE() << "renderer plug-in: " << PYX::LastModuleError();
        return nullptr;
    }
    IPainter* renderer = factory->GetRenderer();
    WindowHandle window = nullptr;
    if (!renderer->Create(window, nullptr, nullptr, "Murkhaven", width, height, true, tBufferParams())) {
        ADD_FAILURE() << "window: " << PYX::LastWindowError();
        CloseTestRenderer(renderer);
    }
    return renderer;
}

// Destroys the factory's renderer, if it has one, and the factory.
inline void CloseFactoryRenderer()
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (IPainter* renderer = factory->GetRenderer())
        renderer->Destroy();
    factory->Destroy();
    CRendererFactory::KillInstance();
}

// The recording plug-in beside the test program, as the painter class it is built
// from, with a window-less target of width × height. Null, with a test failure that says
// why, when it cannot be had; CloseFactoryRenderer closes it either way.
template <class TPainter>
TPainter* OpenRecordingPainter(int width, int height)
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (!factory->Create(1)) {
        ADD_FAILURE() << "renderer plug-in: " << PYX::LastModuleError();
        return nullptr;
    }
    TPainter* painter = static_cast<TPainter*>(factory->GetRenderer());
    WindowHandle none = nullptr;
    if (!painter->Create(none, width, height, true, tBufferParams())) {
        ADD_FAILURE() << "the recording painter made no target";
        return nullptr;
    }
    return painter;
}
