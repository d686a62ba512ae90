#pragma once
// The SAX content handler of layout files. An element's meaning depends on its
// parent; Header and LevelSettings are recognised at any depth, and every other
// unknown element is skipped with all it holds. Records go into the layout of the
// loader served as their elements end.

#include "CLightState.h"
#include "IPYXSaxHandler.h"
#include "MathTypes.h"
#include "tColorf.h"

#include <cstdint>

class ILevelSettingsLoader;

class CXMLLevelSettingsHandler : public IPYXSaxHandler {
public:
    CXMLLevelSettingsHandler();
    ~CXMLLevelSettingsHandler() override;

    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    void SetLevelSettingsLoader(ILevelSettingsLoader* loader) { m_pLoader = loader; }
    ILevelSettingsLoader* GetLevelSettingsLoader() const { return m_pLoader; }
    // The tileset name read; null when the file names none.
    const char* GetLevelTileset() const { return m_pTileset; }
    // Set when a LevelSettings element ended.
    bool GetValid() const { return m_bValid; }

private:
    CXMLLevelSettingsHandler(const CXMLLevelSettingsHandler&) = delete;
    CXMLLevelSettingsHandler& operator=(const CXMLLevelSettingsHandler&) = delete;

    void StartRecord(int id);
    void EndRecord(int id);
    void ReadValue(int id, const char* text, int length);
    void ReadTileValue(int id, uint32_t value);
    void ReadLightValue(int id, float value);

    ILevelSettingsLoader* m_pLoader;
    char* m_pTileset;
    bool m_bValid;

    uint32_t m_nFloorKey;
    uint32_t m_FloorTextures[2];
    uint32_t m_nFloorSpawnType;
    tVector3 m_FloorOrientation;
    char* m_pFloorEntity;

    uint32_t m_nWallFlags;
    uint32_t m_nWallKey;
    uint32_t m_nWallRailTexture;
    uint32_t m_nWallSide;
    uint32_t m_WallTextures[2];
    uint32_t m_nCapCorner;
    uint32_t m_nCapType;

    tVector3 m_StaticPosition;
    uint32_t m_nStaticModel;
    int16_t m_nStaticDirection;
    uint32_t m_nStaticID;

    CLightState m_Light;
    uint32_t m_nLightID;
    tColorf m_Color;
    tVector3 m_LightPosition;
};
