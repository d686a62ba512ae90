/*
 * Keeps one factory per process, which loads a plug-in library, obtains the renderer from its
 * exported create function and later returns it through the matching destroy function. Destroy
 * must come before KillInstance, because deleting the factory neither returns the renderer nor
 * unloads the module.
 */
#include "CRendererFactory.h"

#include "DynamicLibrary.h"

CRendererFactory* CRendererFactory::m_pInstance = nullptr;

namespace {

// Any object of this library: the plug-in is also looked for beside it.
const char kLibraryAnchor = 0;

const char* PluginFile(unsigned type)
{
    switch (type) {
    case 1: return "Fresco.dll";
    case 2: return "Mosaic.dll";
    default: return nullptr;
    }
}

}  // namespace

CRendererFactory::CRendererFactory() : m_nType(0), m_pModule(nullptr), m_pRenderer(nullptr) {}

CRendererFactory::~CRendererFactory() = default;

CRendererFactory* CRendererFactory::GetInstance()
{
    // After KillInstance, the next call builds a fresh factory with type 0 and no renderer.
    if (m_pInstance == nullptr)
        m_pInstance = new CRendererFactory;
    return m_pInstance;
}

void CRendererFactory::KillInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

bool CRendererFactory::Create(unsigned type)
{
    // A second renderer would leave the first one without an owner.
    if (m_pRenderer != nullptr)
        return type == m_nType;
    if (const char* file = PluginFile(type)) {
        PYX::FreeModule(m_pModule);
        m_pModule = PYX::LoadModule(file, &kLibraryAnchor);
    }
    if (m_pModule == nullptr)
        return false;
    m_nType = type;
    const auto create =
        reinterpret_cast<CreateRendererFunction>(PYX::GetModuleSymbol(m_pModule, "createRendererInterface"));
    if (create == nullptr)
        return false;
    m_pRenderer = create();
    return m_pRenderer != nullptr;
}

bool CRendererFactory::Destroy()
{
    if (m_pRenderer != nullptr) {
        const auto destroy =
            reinterpret_cast<DestroyRendererFunction>(PYX::GetModuleSymbol(m_pModule, "destroyRendererInterface"));
        if (destroy == nullptr)
            return false;
        // The plug-in's code must still be loaded here, so the unload comes after. The plug-in
        // gets the pointer's address so that it can clear it; Create makes a new renderer only
        // when the pointer is null.
        destroy(&m_pRenderer);
    }
    PYX::FreeModule(m_pModule);
    m_pModule = nullptr;
    return true;
}
