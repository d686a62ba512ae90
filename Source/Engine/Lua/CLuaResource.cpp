/*
 * Registers a maker for the Lua script type during static initialisation, and gives each loaded
 * resource its own CLua, in which the script runs once.
 */
#include "CLuaResource.h"

#include "CLua.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "core/MemManager.h"

namespace {

const CResourceClassRegistration kRegistration(RESOURCE_LUA_SCRIPT, &MakeResourceObject<CLuaResource>);

}  // namespace

CLuaResource::CLuaResource() : m_pLua(nullptr) { m_nType = RESOURCE_LUA_SCRIPT; }

CLuaResource::~CLuaResource() { ReleaseLua(); }

void CLuaResource::Create(const char* path)
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    if (factory == nullptr || factory->GetRenderer() == nullptr)
        return;
    // The early return above leaves an existing state untouched; past it, a fresh state ensures no
    // globals carry over from the previous script.
    ReleaseLua();
    CMemManager::GetInstance()->AllocateObjectDirect(m_pLua, 1);
    m_pLua->LoadScript(path);
    IResource::Create(path);
}

void CLuaResource::Destroy()
{
    ReleaseLua();
    IResource::Destroy();
}

void CLuaResource::ReleaseLua()
{
    if (m_pLua != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pLua);
}
