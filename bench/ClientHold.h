#pragma once
// The client benchmarks' frame: the shared renderer, the particle pool drawn through
// it and the null sound device, made and released together.

#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CSoundManager.h"
#include "RendererHold.h"

#include <cstdlib>

class CClientHold {
public:
    CClientHold()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (!m_Renderer.Ready())
            return;
        CParticleFactory::GetInstance()->RenderSetup(CRendererFactory::GetInstance()->GetRenderer());
        CSoundManager::GetInstance()->Init();
    }
    ~CClientHold()
    {
        CSoundManager::GetInstance()->Shutdown();
        CSoundManager::DeleteInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
    }
    CClientHold(const CClientHold&) = delete;
    CClientHold& operator=(const CClientHold&) = delete;
    bool Ready() const { return m_Renderer.Ready(); }

private:
    CRendererHold m_Renderer;
};
