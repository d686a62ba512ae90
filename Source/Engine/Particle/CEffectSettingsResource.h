#pragma once
// Resource type 10: one particle-effect setting per ".eft" file, shared by every
// emitter of that effect.

#include "CEffectSetting.h"
#include "IResource.h"

class CEffectSettingsResource : public IResource {
public:
    CEffectSettingsResource();
    ~CEffectSettingsResource() override;

    // A file that cannot be read still gives a resource; its setting then holds no
    // data from a file (a refused file leaves it cleared).
    void Create(const char* path) override;
    void Destroy() override;

    const CEffectSetting* GetEffectSettings() const { return m_pSetting; }

private:
    void FreeSetting();

    CEffectSetting* m_pSetting;
};
