#pragma once
// Reads a model configuration file: ModelConfiguration (at any depth) holding
// Model, ModelAppearance and any number of AnimationSet names.

#include "IPYXSaxHandler.h"

#include <string>

class CModelConfiguration;

class CXMLModelConfigurationHandler : public IPYXSaxHandler {
public:
    CXMLModelConfigurationHandler();
    ~CXMLModelConfigurationHandler() override;

    void SetModelConfiguration(CModelConfiguration* configuration) { m_pConfiguration = configuration; }
    CModelConfiguration* GetModelConfiguration() const { return m_pConfiguration; }

    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    bool IsStarted() const { return m_bStarted; }
    bool IsComplete() const { return m_bStarted && m_bEnded; }
    // Empty unless the file broke a limit.
    const std::string& GetError() const { return m_Error; }

private:
    CModelConfiguration* m_pConfiguration;
    bool m_bStarted;
    bool m_bEnded;
    std::string m_Error;
};
