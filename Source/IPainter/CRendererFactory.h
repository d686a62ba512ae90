#pragma once
// Loads a renderer plug-in by file name, asks it for the process's one renderer and
// hands that renderer to every caller; at the end gives it back to the plug-in and
// unloads the plug-in. Renderer 1 is "Fresco.dll" (Fresco.so beside the program),
// renderer 2 "Mosaic.dll".

class IPainter;
namespace PYX {
struct tModule;
}

// The plug-in's two exports.
typedef IPainter* (*CreateRendererFunction)();
typedef void (*DestroyRendererFunction)(IPainter** renderer);

class CRendererFactory {
public:
    static CRendererFactory* GetInstance();
    static void KillInstance();

    // Loads the plug-in of the type and makes the renderer. While a renderer exists it is
    // kept: asking again for the same type returns true, for another type false.
    bool Create(unsigned type);
    IPainter* GetRenderer() const { return m_pRenderer; }
    unsigned GetType() const { return m_nType; }
    // Gives the renderer back to the plug-in, then unloads the plug-in.
    bool Destroy();

private:
    CRendererFactory();
    ~CRendererFactory();
    CRendererFactory(const CRendererFactory&) = delete;
    CRendererFactory& operator=(const CRendererFactory&) = delete;

    unsigned m_nType;
    PYX::tModule* m_pModule;
    IPainter* m_pRenderer;

    static CRendererFactory* m_pInstance;
};
