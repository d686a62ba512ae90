/*
 * Picks a reader class from a path's extension and keeps what the readers fill in: an array of
 * mesh appearances and a list of texture references. CreateMeshAppearances has to run before one
 * of its elements is handed to LoadTexture, and a second call frees the array those elements lived
 * in.
 */
#include "IModelAppearance.h"

#include "CBINModelAppearance.h"
#include "CResourceManager.h"
#include "CTextureResource.h"
#include "CXMLModelAppearance.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

template <typename T>
IModelAppearance* MakeAppearance()
{
    T* appearance = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(appearance, 1);
    return appearance;
}

}  // namespace

IModelAppearance* IModelAppearance::GetModelAppearance(const char* path)
{
    // The last dot counts, so "hero.app.xml" is judged by "xml". A null path or a path without a
    // dot gives null.
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    if (dot == nullptr)
        return nullptr;
    if (PYX::StrICmp(dot + 1, "bin") == 0)
        return MakeAppearance<CBINModelAppearance>();
    if (PYX::StrICmp(dot + 1, "xml") == 0)
        return MakeAppearance<CXMLModelAppearance>();
    return nullptr;
}

IModelAppearance::IModelAppearance()
    : m_pMeshAppearances(nullptr),
      m_nNumMeshAppearances(0),
      m_ParticleBegin{1, 1, 1, 1},
      m_ParticleEnd{1, 1, 1, 1},
      m_pName(nullptr)
{
}

IModelAppearance::~IModelAppearance()
{
    // The call is qualified because a derived reader's part is already gone here, so a virtual
    // call could not reach its override.
    IModelAppearance::Destroy();
}

bool IModelAppearance::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pName);
    memory->DeleteObject(m_pMeshAppearances);
    m_nNumMeshAppearances = 0;
    for (IResource* texture : m_Textures)
        texture->Release();
    m_Textures.clear();
    return true;
}

void IModelAppearance::CreateMeshAppearances(uint32_t count)
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pMeshAppearances);
    m_nNumMeshAppearances = 0;
    if (count == 0)
        return;
    memory->AllocateObjectDirect(m_pMeshAppearances, static_cast<int>(count));
    m_nNumMeshAppearances = count;
}

void IModelAppearance::LoadTexture(CMeshAppearance& mesh, unsigned subMesh, unsigned stage, const char* name)
{
    IResource* resource = CResourceManager::GetInstance()->LoadResource(name, RESOURCE_TEXTURE);
    // The reference is listed before the texture is used, so Destroy answers each load with one
    // Release, even when two stages name the same file.
    m_Textures.push_back(resource);
    mesh.SetSubMeshTexture(subMesh, stage, static_cast<CTextureResource*>(resource)->GetTexture());
    mesh.SetSubMeshTextureState(subMesh, stage, CTextureState());
    mesh.SetSubMeshTextureCombineState(subMesh, stage, CTextureCombineState());
}
