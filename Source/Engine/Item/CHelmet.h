#pragma once
// A helmet: an elemental or health bonus (its suffix) with its strength, and the model
// the client shows on the head. The scene frame is the node the client hangs on the
// head; the model instance hangs under it. A helmet owns its frame and model, so it is
// not copyable.

#include "CSceneFrame.h"
#include "IItem.h"

class CHelmet : public IItem {
public:
    CHelmet();
    // Takes the frame off the head node, frees the model and releases the bucket.
    ~CHelmet() override;

    void SetProperties(char type, const char* name);
    // Stores the code; with rename, a helmet suffix code (81 to 85) also appends its
    // text to the name.
    void SetSuffix(char code, bool rename);
    // As CWeapon::SetModelInfo.
    bool SetModelInfo(const char* model, const char* appearance) override;

    CSceneFrame* GetSceneFrame() { return &m_Frame; }
    CModelInstance* GetModelInstance() const { return m_pModelInstance; }

    const char& GetSuffix() const { return m_nSuffix; }
    const int& GetSuffixMod() const { return m_nSuffixStrength; }
    void SetSuffixStrength(int strength) { m_nSuffixStrength = strength; }

    CHelmet(const CHelmet&) = delete;
    CHelmet& operator=(const CHelmet&) = delete;

private:
    CSceneFrame m_Frame;
    CModelInstance* m_pModelInstance;
    char m_nSuffix;
    int m_nSuffixStrength;
};
