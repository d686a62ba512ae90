#pragma once
// The SAX content handler of tileset files. Textures, models and appearances are
// loaded through the tileset's bucket as their names are read.

#include "CLevelTileset.h"
#include "IPYXSaxHandler.h"

#include <cstdint>

class CXMLLevelTilesetHandler : public IPYXSaxHandler {
public:
    CXMLLevelTilesetHandler();
    ~CXMLLevelTilesetHandler() override;

    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    void SetLevelTileset(CLevelTileset* tileset) { m_pTileset = tileset; }
    CLevelTileset* GetLevelTileset() const { return m_pTileset; }
    // Set when a LevelTileset element ended.
    bool GetValid() const { return m_bValid; }

private:
    CXMLLevelTilesetHandler(const CXMLLevelTilesetHandler&) = delete;
    CXMLLevelTilesetHandler& operator=(const CXMLLevelTilesetHandler&) = delete;

    CLevelTileset* m_pTileset;
    // The records being read; owned until their element ends and appends them.
    CLevelTileset::tTile* m_pTile;
    CLevelTileset::tStaticMesh* m_pStaticMesh;
    uint32_t m_nNextStaticMeshID;
    bool m_bValid;
};
