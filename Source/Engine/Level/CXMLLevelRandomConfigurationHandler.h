#pragma once
// The SAX content handler of random dungeon configuration files.

#include "CLevelRandomConfiguration.h"
#include "IPYXSaxHandler.h"

class CXMLLevelRandomConfigurationHandler : public IPYXSaxHandler {
public:
    CXMLLevelRandomConfigurationHandler();
    ~CXMLLevelRandomConfigurationHandler() override;

    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    void SetLevelRandomConfiguration(CLevelRandomConfiguration* config) { m_pConfig = config; }
    CLevelRandomConfiguration* GetLevelRandomConfiguration() const { return m_pConfig; }
    // Set when a LevelRandomConfiguration element ended.
    bool GetValid() const { return m_bValid; }

private:
    CXMLLevelRandomConfigurationHandler(const CXMLLevelRandomConfigurationHandler&) = delete;
    CXMLLevelRandomConfigurationHandler& operator=(const CXMLLevelRandomConfigurationHandler&) = delete;

    void FreeSpawnType();

    CLevelRandomConfiguration* m_pConfig;
    // The spawn type being read; owned until its element ends and appends it.
    CLevelRandomConfiguration::tSpawnType* m_pSpawnType;
    bool m_bValid;
};
