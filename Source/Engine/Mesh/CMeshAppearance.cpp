/*
 * Keeps the array of sub-mesh records for one mesh and the states hanging from them. Create
 * replaces the whole array, the setters then write single records, and Destroy frees it all. A
 * state slot stays null until its setter is first called, so null means that no state was given.
 * The count drops to zero with the array, which lets the range check alone keep the setters off
 * freed records.
 */
#include "CMeshAppearance.h"

#include "core/MemManager.h"

CMeshAppearance::CMeshAppearance() : m_nID(0), m_nNumSubMeshes(0), m_pSubMeshes(nullptr) {}

CMeshAppearance::~CMeshAppearance()
{
    Destroy();
}

void CMeshAppearance::Create(uint32_t id, uint32_t count)
{
    // Must precede the new count, since Destroy walks the old records with the old one.
    Destroy();
    m_nID = id;
    m_nNumSubMeshes = count;
    if (count == 0)
        return;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pSubMeshes, static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i)
        m_pSubMeshes[i].index = i;
}

void CMeshAppearance::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (uint32_t i = 0; m_pSubMeshes != nullptr && i < m_nNumSubMeshes; ++i) {
        // States are allocated one by one, up to eight per sub-mesh, and would be lost once the
        // array is gone.
        for (unsigned stage = 0; stage < kNumStages; ++stage) {
            memory->DeleteObject(m_pSubMeshes[i].textureStates[stage]);
            memory->DeleteObject(m_pSubMeshes[i].combineStates[stage]);
        }
    }
    memory->DeleteObject(m_pSubMeshes);
    m_nNumSubMeshes = 0;
}

void CMeshAppearance::SetSubMeshMaterial(unsigned i, const CMaterialState& material)
{
    if (i < m_nNumSubMeshes)
        m_pSubMeshes[i].material = material;
}

// Stores only the pointer, so the texture must outlive its use here; null empties the stage.
void CMeshAppearance::SetSubMeshTexture(unsigned i, unsigned stage, const ITexture* texture)
{
    if (i < m_nNumSubMeshes && stage < kNumStages)
        m_pSubMeshes[i].textures[stage] = texture;
}

void CMeshAppearance::SetSubMeshTextureState(unsigned i, unsigned stage, const CTextureState& state)
{
    if (i >= m_nNumSubMeshes || stage >= kNumStages)
        return;
    // A reference to the slot, so the allocation lands in the record. Later calls overwrite that
    // same object.
    CTextureState*& slot = m_pSubMeshes[i].textureStates[stage];
    if (slot == nullptr)
        CMemManager::GetInstance()->AllocateObjectDirect(slot, 1);
    *slot = state;
}

void CMeshAppearance::SetSubMeshTextureCombineState(unsigned i, unsigned stage, const CTextureCombineState& state)
{
    if (i >= m_nNumSubMeshes || stage >= kNumStages)
        return;
    // Works as for the texture state: allocated on first use, then reused.
    CTextureCombineState*& slot = m_pSubMeshes[i].combineStates[stage];
    if (slot == nullptr)
        CMemManager::GetInstance()->AllocateObjectDirect(slot, 1);
    *slot = state;
}
