#pragma once
// The dressing of a model: one CMeshAppearance per mesh ID and the begin and end
// colours of the model's particle emitters. Filled once by a reader (binary .bin or
// XML, chosen by the file's extension) inside the appearance resource's Create and
// read only afterwards. The appearance holds one reference to every texture it
// loaded; scene nodes point into its mesh appearances, so they must go first.

#include "CMeshAppearance.h"
#include "tColorf.h"

#include <cstdint>
#include <vector>

class IResource;

class IModelAppearance {
public:
    // Counts a reader accepts; no model has more meshes or sub-meshes.
    static constexpr uint32_t kMaxCount = 65535;
    // Stages a file may name a texture for.
    static constexpr uint32_t kMaxUnit = CMeshAppearance::kNumStages - 1;

    // A new empty appearance of the reader the extension selects ("bin" or "xml",
    // without regard to case), made through the memory manager; null for any other.
    static IModelAppearance* GetModelAppearance(const char* path);

    IModelAppearance();
    virtual ~IModelAppearance();

    // Reads the file. A file that breaks the format's limits is refused with a
    // CModelAppearanceException naming it; a texture that cannot be made throws the
    // resource manager's exception.
    virtual bool Create(const char* path) = 0;
    // Frees the mesh appearances and releases every held texture.
    virtual bool Destroy();

    uint32_t GetNumMeshAppearances() const { return m_nNumMeshAppearances; }
    // No check: i must be below GetNumMeshAppearances.
    CMeshAppearance* GetMeshAppearance(unsigned i) { return &m_pMeshAppearances[i]; }
    const CMeshAppearance* GetMeshAppearance(unsigned i) const { return &m_pMeshAppearances[i]; }

    const tColorf& GetParticleBeginColor() const { return m_ParticleBegin; }
    const tColorf& GetParticleEndColor() const { return m_ParticleEnd; }
    tColorf& ParticleBeginColor() { return m_ParticleBegin; }
    tColorf& ParticleEndColor() { return m_ParticleEnd; }

    // --- For the readers.
    // Replaces the mesh appearances by count default ones.
    void CreateMeshAppearances(uint32_t count);
    // Loads the texture as a resource of type 0, keeps the reference and puts it on
    // the stage of the sub-mesh with default texture and combine states.
    void LoadTexture(CMeshAppearance& mesh, unsigned subMesh, unsigned stage, const char* name);

    IModelAppearance(const IModelAppearance&) = delete;
    IModelAppearance& operator=(const IModelAppearance&) = delete;

protected:
    CMeshAppearance* m_pMeshAppearances;
    uint32_t m_nNumMeshAppearances;
    tColorf m_ParticleBegin;
    tColorf m_ParticleEnd;
    char* m_pName;
    std::vector<IResource*> m_Textures;
};
