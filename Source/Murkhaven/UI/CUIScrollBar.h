#pragma once
// A vertical scroll bar: an up arrow at the top, a down arrow at the bottom, a thumb
// that slides between them and an optional track behind it, each an arrow-sized
// image in the bar's own space.

#include "CUIImage.h"

class CUIScrollBar : public CUIElement {
public:
    CUIScrollBar();
    ~CUIScrollBar() override;

    // The arrows are H / 16 high (H the bar's height); the thumb starts under the up
    // arrow. A null track name draws no track.
    void Create(const tVector3& pos, const tVector3& max, const char* up, const char* down, const char* thumb,
                const char* track);
    // t from 0 (thumb under the up arrow) to 1 (thumb over the down arrow). The thumb
    // moves by its position alone; its quad is not rewritten.
    void SetPosition(float t);

    void Render(IPainter* renderer, tMatrix4x4& m) override;
    // The parts free their quads when the bar is deleted.
    void Release() override {}

    const CUIImage& GetUpArrow() const { return m_UpArrow; }
    const CUIImage& GetDownArrow() const { return m_DownArrow; }
    const CUIImage& GetThumb() const { return m_Thumb; }
    bool HasTrack() const { return m_bHasTrack; }

private:
    CUIImage m_UpArrow;
    CUIImage m_DownArrow;
    CUIImage m_Thumb;
    CUIImage m_Track;
    float m_fThumbTop;
    float m_fArrowSize;
    float m_fThumbBottom;
    bool m_bHasTrack;
};
