/*
 * Keeps a helmet's suffix and its single model instance, which hangs under the helmet's own frame.
 */
#include "CHelmet.h"

#include "ItemTypes.h"

CHelmet::CHelmet() : m_pModelInstance(nullptr), m_nSuffix(0), m_nSuffixStrength(0) {}

CHelmet::~CHelmet()
{
    // Done here because m_Frame is destroyed before the base destructor runs.
    DetachModel(m_Frame, m_pModelInstance);
    ReleaseResources();
}

void CHelmet::SetProperties(char type, const char* name)
{
    SetType(type);
    SetName(name);
}

void CHelmet::SetSuffix(char code, bool rename)
{
    m_nSuffix = code;
    const char* text = GetSuffixText(ITEM_FAMILY_HELMET, code);
    if (rename && text != nullptr)
        AppendToName(text);
}

bool CHelmet::SetModelInfo(const char* model, const char* appearance)
{
    if (m_pModelInstance != nullptr)
        return false;
    // A failed load leaves the pointer null, so a later call can try again.
    m_pModelInstance = CreateModelInstance(m_Frame, model, appearance);
    return m_pModelInstance != nullptr;
}
