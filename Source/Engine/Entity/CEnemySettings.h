#pragma once
// The definition of an enemy or a member of an enemy group (resource type 12): the
// layout of CEntitySettings with the element and script lines, without starter
// skills and description. A kind of 3 stays 3.

#include "CEntitySettings.h"
#include "ElementType.h"

class CEnemySettings : public CEntitySettings {
public:
    CEnemySettings();
    ~CEnemySettings() override;

    bool Init(const char* path) override;
    uint32_t GetElementTypes() const override { return m_nElement; }
    // Relative to the definition's folder; empty when the file names none.
    virtual const char* GetScriptFilename() const { return m_szScriptFilename; }

    // The element the file's bits name: dark before light before fire before ice.
    static ElementType ElementFromBits(int bits);

protected:
    bool LoadEnemy(const char* path);

private:
    uint32_t m_nElement;
    char m_szScriptFilename[256];
};
