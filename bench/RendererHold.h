#pragma once
// The world benchmarks' renderer: the models of tilesets, creatures and bodies load
// through the real plug-in, on a small window, with the default resource directories.

#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "GameWindow.h"
#include "IPainter.h"

#include <cstdlib>

class CRendererHold {
public:
    CRendererHold()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!CRendererFactory::GetInstance()->Create(1))
            return;
        WindowHandle window = nullptr;
        m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
        if (!m_pRenderer->Create(window, nullptr, nullptr, "Murkhaven", 64, 64, true, tBufferParams()))
            m_pRenderer = nullptr;
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
    }
    ~CRendererHold()
    {
        CResourceManager::KillInstance();
        if (m_pRenderer != nullptr)
            m_pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }
    CRendererHold(const CRendererHold&) = delete;
    CRendererHold& operator=(const CRendererHold&) = delete;
    bool Ready() const { return m_pRenderer != nullptr; }

private:
    IPainter* m_pRenderer = nullptr;
};
