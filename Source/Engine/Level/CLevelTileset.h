#pragma once
// What a layout's numbers refer to: a floor or wall texture number indexes the tile
// list, a static mesh's model number the static-mesh list. The tileset owns the
// textures, models and appearances it names through its own resource bucket. Read
// from an XML file, loaded as resource type 18.

#include "CResourceBucket.h"

#include <cstdint>
#include <vector>

class IResource;

class CLevelTileset {
public:
    struct tTile {
        uint32_t ID = 0;                      // the tile's index in the list
        const IResource* pTexture = nullptr;  // resource type 0; null for a tile without text
    };

    struct tStaticMesh {
        uint32_t ID = 0;
        const IResource* pModel = nullptr;       // resource type 3
        const IResource* pAppearance = nullptr;  // resource type 4
    };

    CLevelTileset();
    ~CLevelTileset();

    // Reads the file with a private XML reader; refuses one without a complete
    // LevelTileset element (what was read stays).
    void Create(const char* fileName);
    // Frees the records, then releases every resource of the bucket.
    void Destroy();

    unsigned GetNumTiles() const { return static_cast<unsigned>(m_Tiles.size()); }
    const tTile* GetTile(unsigned index) const { return m_Tiles[index]; }
    unsigned GetNumStaticMeshes() const { return static_cast<unsigned>(m_StaticMeshes.size()); }
    const tStaticMesh* GetStaticMesh(unsigned index) const { return m_StaticMeshes[index]; }

private:
    friend class CXMLLevelTilesetHandler;

    CLevelTileset(const CLevelTileset&) = delete;
    CLevelTileset& operator=(const CLevelTileset&) = delete;

    CResourceBucket m_Bucket;
    std::vector<tStaticMesh*> m_StaticMeshes;
    std::vector<tTile*> m_Tiles;
};
