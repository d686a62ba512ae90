#pragma once
// A window whose child group holds labels and description groups: the background,
// the children inside the window's translation, then the overlay over both.

#include "CUIWindow.h"

class CUIPanel : public CUIWindow {
public:
    CUIPanel();
    ~CUIPanel() override;

    bool Init(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
              const char* font)
    {
        return CUIWindow::Init(pos, max, background, overlay, font);
    }

    void Render(tMatrix4x4& m) override;
    // Releases and deletes the group's children.
    void ClearChildren() override;
    void Release() override;
};
