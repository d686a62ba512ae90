#pragma once
// How one mesh of a model is dressed: per sub-mesh a material and, per texture stage,
// a texture with optional texture and combine states. The textures belong to their
// resources, which the owning IModelAppearance holds; the states are owned here.

#include "RenderStates.h"

#include <cstdint>

class ITexture;

class CMeshAppearance {
public:
    static constexpr unsigned kNumStages = 4;

    struct tSubMeshAppearance {
        uint32_t index = 0;
        CMaterialState material;
        const ITexture* textures[kNumStages] = {};
        CTextureState* textureStates[kNumStages] = {};
        CTextureCombineState* combineStates[kNumStages] = {};
    };

    CMeshAppearance();
    ~CMeshAppearance();

    // count records with default materials and no textures or states. Records made by
    // an earlier call are destroyed first.
    void Create(uint32_t id, uint32_t count);
    // Frees every state and the records; textures are not touched.
    void Destroy();

    // The setters change nothing for a record index that is not below the count; the
    // stage must be below kNumStages.
    void SetSubMeshMaterial(unsigned i, const CMaterialState& material);
    void SetSubMeshTexture(unsigned i, unsigned stage, const ITexture* texture);
    void SetSubMeshTextureState(unsigned i, unsigned stage, const CTextureState& state);
    void SetSubMeshTextureCombineState(unsigned i, unsigned stage, const CTextureCombineState& state);

    uint32_t GetID() const { return m_nID; }
    uint32_t GetNumSubMeshes() const { return m_nNumSubMeshes; }
    // No check: i must be below GetNumSubMeshes.
    const tSubMeshAppearance& GetSubMeshAppearance(unsigned i) const { return m_pSubMeshes[i]; }

    CMeshAppearance(const CMeshAppearance&) = delete;
    CMeshAppearance& operator=(const CMeshAppearance&) = delete;

private:
    uint32_t m_nID;
    uint32_t m_nNumSubMeshes;
    tSubMeshAppearance* m_pSubMeshes;
};
