#pragma once
// Lets a test program load the recording renderer through CRendererFactory, the way
// the Engine finds its renderer. The program's own definitions of the plug-in loader
// stand in for the platform layer's (the executable's symbols come first when the
// libraries are bound), so Create(1) gets a CRecordingPainter, or whatever subclass
// RecordingPluginSeam::g_MakeRenderer makes. Include this header
// in exactly one source file of a program, and set ENABLE_EXPORTS on the program in
// its extra.cmake; such a program cannot load the real plug-in.

#include "CRecordingPainter.h"
#include "DynamicLibrary.h"

namespace PYX {
struct tModule {
    int unused;
};
}  // namespace PYX

namespace RecordingPluginSeam {
inline PYX::tModule& Module()
{
    static PYX::tModule module{0};
    return module;
}
IPainter* MakePlainRecorder()
{
    return new CRecordingPainter;
}
IPainter* (*g_MakeRenderer)() = &MakePlainRecorder;
IPainter* CreateRecordingRenderer()
{
    return g_MakeRenderer();
}
void DestroyRecordingRenderer(IPainter** renderer)
{
    delete *renderer;
    *renderer = nullptr;
}
}  // namespace RecordingPluginSeam

namespace PYX {

tModule* LoadModule(const char*, const void*)
{
    return &RecordingPluginSeam::Module();
}

void* GetModuleSymbol(tModule*, const char* symbol)
{
    const std::string name = symbol ? symbol : "";
    if (name == "createRendererInterface")
        return reinterpret_cast<void*>(&RecordingPluginSeam::CreateRecordingRenderer);
    if (name == "destroyRendererInterface")
        return reinterpret_cast<void*>(&RecordingPluginSeam::DestroyRecordingRenderer);
    return nullptr;
}

void FreeModule(tModule*) {}

}  // namespace PYX
