#pragma once
// Resource type 15: a Lua script, run once in a state of its own when it loads. The
// script's functions then serve the objectives and skills that use it. Scripts load
// only while a renderer exists; before that Create does nothing at all.

#include "IResource.h"

class CLua;

class CLuaResource : public IResource {
public:
    CLuaResource();
    ~CLuaResource() override;

    // A script that fails to load or run still gives a resource; its state holds
    // whatever the script defined before the failure.
    void Create(const char* path) override;
    void Destroy() override;

    const CLua* GetLua() const { return m_pLua; }

private:
    void ReleaseLua();

    CLua* m_pLua;
};
