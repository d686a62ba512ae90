#pragma once
// Fills an IModelAppearance from the events of an XML appearance file. Elements are
// known by their name and the element they stand in; anything else is skipped with
// its content, except Header and ModelAppearance, which count at any depth.

#include "IModelAppearance.h"
#include "IPYXSaxHandler.h"
#include "RenderStates.h"

#include <string>

class CXMLModelAppearanceHandler : public IPYXSaxHandler {
public:
    // Names and texts longer than this are refused.
    static constexpr size_t kMaxTextLength = 1023;

    CXMLModelAppearanceHandler();
    ~CXMLModelAppearanceHandler() override;

    void SetModelAppearance(IModelAppearance* appearance) { m_pAppearance = appearance; }
    IModelAppearance* GetModelAppearance() const { return m_pAppearance; }
    // The file the errors name.
    void SetFileName(const char* path) { m_FileName = path != nullptr ? path : ""; }

    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

private:
    [[noreturn]] void Refuse(const std::string& what, long line) const;
    void OpenSubMesh();
    tColorf* ParticleColor(int element);

    IModelAppearance* m_pAppearance;
    uint32_t m_nMeshID;
    uint32_t m_nNumSubMeshes;
    CMeshAppearance* m_pMeshAppearance;
    uint32_t m_nSubMesh;
    uint32_t m_nUnit;
    CMaterialState m_Material;
    tColorf m_Color;
    bool m_bHaveMeshes;
    std::string m_FileName;
};
