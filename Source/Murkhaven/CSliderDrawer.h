#pragma once
// The slider of the settings pages and the pause menu: a 24 × 3 bar ("MenuSlider.tga")
// and a 3.5 × 3.5 knob ("MenuShield.tga"), each drawn with the view matrix moved to its
// place.

class CResourceBucket;
class CTextureResource;
class IPainter;
class IVertexBuffer;

class CSliderDrawer {
public:
    static constexpr float kBarLength = 24.0f;

    CSliderDrawer() = default;
    ~CSliderDrawer() { Destroy(); }
    CSliderDrawer(const CSliderDrawer&) = delete;
    CSliderDrawer& operator=(const CSliderDrawer&) = delete;

    // The textures go into the owner's bucket.
    void Create(IPainter* renderer, CResourceBucket& bucket);
    void Destroy();

    void DrawBar(float x, float y) const;
    void DrawKnob(float x, float y) const;
    // A bar at (x, y) and its knob at value (0 to 1) along it, 1.75 to the left of the
    // value's point and one unit lower.
    void DrawSlider(float x, float y, float value) const;
    // The view back to identity.
    void Finish() const;

    IVertexBuffer* GetBar() const { return m_pBar; }
    IVertexBuffer* GetKnob() const { return m_pKnob; }

private:
    void DrawPart(IVertexBuffer* quad, const CTextureResource* texture, float x, float y) const;

    IPainter* m_pRenderer = nullptr;
    IVertexBuffer* m_pBar = nullptr;
    IVertexBuffer* m_pKnob = nullptr;
    const CTextureResource* m_pBarTexture = nullptr;
    const CTextureResource* m_pKnobTexture = nullptr;
};
