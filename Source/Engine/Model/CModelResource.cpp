/*
 * Registers the model resource class, whose objects own one model each. FreeModel runs in Create,
 * Destroy and the destructor, so a repeated Create replaces the earlier model.
 */
#include "CModelResource.h"

#include "CResourceManager.h"
#include "IModel.h"
#include "core/MemManager.h"

namespace {
CResourceClassRegistration registration(RESOURCE_MODEL, &MakeResourceObject<CModelResource>);
}

CModelResource::CModelResource() : m_pModel(nullptr)
{
    m_nType = RESOURCE_MODEL;
}

CModelResource::~CModelResource()
{
    FreeModel();
}

void CModelResource::FreeModel()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pModel);
}

void CModelResource::Create(const char* path)
{
    FreeModel();
    m_pModel = IModel::GetModel(path);
    if (m_pModel != nullptr)
        m_pModel->Create(path);
    // Runs whatever became of the model, so the resource itself is set up in each case.
    IResource::Create(path);
}

void CModelResource::Destroy()
{
    FreeModel();
    IResource::Destroy();
}
