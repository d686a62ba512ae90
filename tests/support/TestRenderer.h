#pragma once
// Opens the renderer plug-in that sits beside the test program (the real one, or a
// recording one for call-sequence tests) with its window, as the game does, and closes
// both again. Drawing tests use Mesa's software renderer. Also the cameras the drawing
// tests look through.

#include "CRendererFactory.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "Matrix.h"
#include "RenderStates.h"
#include "Vector.h"

#include <gtest/gtest.h>

#include <cmath>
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

// A 45-degree (vertical) perspective from nearPlane to farPlane for a width × height view.
inline tMatrix4x4 TestPerspective(float nearPlane, float farPlane, int width, int height)
{
    const float h = nearPlane * std::tan(22.5f * 3.14159265f / 180.0f), w = h * width / height;
    tMatrix4x4 projection;
    MatrixIdentity(projection);
    projection[0] = nearPlane / w;
    projection[5] = nearPlane / h;
    projection[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    projection[11] = -1.0f;
    projection[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    projection[15] = 0.0f;
    return projection;
}

// A camera at eye looking at target, up along +y, and a 45-degree perspective from 1 to
// 200, in the renderer's order.
inline void LookAtTarget(IPainter* renderer, const tVector3& eye, const tVector3& target, int width, int height)
{
    tVector3 f, s, u;
    const tVector3 up{0.0f, 1.0f, 0.0f};
    Vect3Normalize(f, Vect3Subt(f, target, eye));
    Vect3Normalize(s, Vect3Cross(s, f, up));
    Vect3Cross(u, s, f);
    tMatrix4x4 view;
    MatrixIdentity(view);
    view[0] = s.x, view[4] = s.y, view[8] = s.z;
    view[1] = u.x, view[5] = u.y, view[9] = u.z;
    view[2] = -f.x, view[6] = -f.y, view[10] = -f.z;
    view[12] = -Vect3Dot(s, eye), view[13] = -Vect3Dot(u, eye), view[14] = Vect3Dot(f, eye);
    renderer->SetMatrix(MATRIX_VIEW, view);
    renderer->SetMatrix(MATRIX_PROJECTION, TestPerspective(1.0f, 200.0f, width, height));
}

// The 2D screens' view: 0 to 100 across and up, no world or view matrix, no depth test.
inline void SetScreenView(IPainter* renderer)
{
    tMatrix4x4 ortho;
    ortho[0] = ortho[5] = 2.0f / 100.0f;
    ortho[10] = -1;
    ortho[12] = ortho[13] = -1;
    ortho[15] = 1;
    renderer->SetMatrix(MATRIX_PROJECTION, ortho);
    renderer->ClearMatrix(MATRIX_WORLD);
    renderer->ClearMatrix(MATRIX_VIEW);
    CDepthState depth;
    depth.SetDepthTest(false);
    renderer->SetDepthState(depth, false);
}
