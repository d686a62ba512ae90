// The time of a frame drawn by this renderer against the Irrlicht engine, side by side
// under one display: N textured, lit boxes at 800x600 in a window with 4x multisampling
// and a stencil buffer, every box drawn from the same static vertex and index buffers
// with a world matrix of its own. Irrlicht draws through its video driver alone (no scene
// manager), this renderer through the real plug-in, each frame as the game makes one.
// Each engine runs in a child process of its own, the two taking turns for several
// rounds; the best mean frame time of each is kept. Prints ours / Irrlicht per N.
// Run under one display, for instance
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/frame_compare_bench [rounds] [seconds]

#include "BoxScene.h"

#include <GL/gl.h>
#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const int kCounts[] = {100, 1000, 5000};
const int kNumCounts = sizeof(kCounts) / sizeof(kCounts[0]);
const float kLightDirection[3] = {0.3f, 0.6f, 1.0f};  // towards the light

struct tFramebuffer {
    GLint samples = 0, depth = 0, stencil = 0;
};

tFramebuffer ReadFramebuffer()
{
    tFramebuffer fb;
    glGetIntegerv(GL_SAMPLES, &fb.samples);
    glGetIntegerv(GL_DEPTH_BITS, &fb.depth);
    glGetIntegerv(GL_STENCIL_BITS, &fb.stencil);
    return fb;
}

// Milliseconds of the drawing thread's own processor time so far: the part of a frame
// that the engine and the driver spend before the rasteriser threads take over.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct tTiming {
    double wall = 0;    // mean milliseconds per frame
    double thread = 0;  // of which the drawing thread's processor time
};

// Frames for at least the given time, after a warm-up.
template <typename Frame>
tTiming MeasureFrames(Frame frame, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto elapsed = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };
    const Clock::time_point warm = Clock::now();
    for (int i = 0; i < 5 || elapsed(warm) < seconds * 0.25; ++i)
        frame();
    glFinish();
    const Clock::time_point start = Clock::now();
    const double threadStart = ThreadMilliseconds();
    int frames = 0;
    while (frames < 5 || elapsed(start) < seconds) {
        frame();
        ++frames;
    }
    glFinish();
    return tTiming{elapsed(start) * 1000.0 / frames, (ThreadMilliseconds() - threadStart) / frames};
}

struct tResult {
    bool ok = false;
    tFramebuffer fb;
    tTiming timing[kNumCounts];
};

// ---- This renderer, through the plug-in

// The box scene with the same states and light as Irrlicht's side.
class COurScene {
public:
    bool Open()
    {
        if (!m_Scene.Open())
            return false;
        SetUpStates();
        return true;
    }

    void Close() { m_Scene.Close(); }

    void Frame(const std::vector<tMatrix4x4>& worlds)
    {
        IPainter* r = m_Scene.renderer;
        r->ClearAllBuffers();
        r->EnableMultisample();
        r->SetTexture(0, m_Scene.texture);
        for (const tMatrix4x4& world : worlds) {
            r->SetMatrix(MATRIX_WORLD, world);
            r->DrawIndexedPrimitive(m_Scene.indices, m_Scene.box, PRIMITIVE_TRIANGLES);
        }
        r->DisableMultisample();
        r->Present();
    }

private:
    void SetUpStates()
    {
        IPainter* r = m_Scene.renderer;
        CDepthState depth = *r->GetDepthState();
        depth.SetDepthTest(true);
        depth.SetCompare(5);
        r->SetDepthState(depth, false);
        CLightingState lighting = *r->GetLightingState();
        lighting.SetEnabled(true);
        lighting.SetAmbient(0, 0, 0, 1);
        r->SetLightingState(lighting, false);
        CMaterialState material = *r->GetMaterialState();
        material.SetAmbient(0.2f, 0.2f, 0.2f, 1);
        material.SetDiffuse(1, 1, 1, 1);
        material.SetSpecular(0, 0, 0, 1);
        material.SetEmissive(0, 0, 0, 1);
        material.SetShininess(0);
        r->SetMaterialState(material, false);
        r->SetMatrix(MATRIX_PROJECTION, BoxProjection());
        tMatrix4x4 view;
        r->SetMatrix(MATRIX_VIEW, MatrixIdentity(view));
        CLightState light;
        light.SetType(1);
        light.SetDirection(kLightDirection[0], kLightDirection[1], kLightDirection[2]);
        light.SetAmbient(0, 0, 0, 1);
        light.SetDiffuse(1, 1, 1, 1);
        light.SetSpecular(0, 0, 0, 1);
        r->SetLightState(0, light, false);
    }

    tBoxScene m_Scene;
};

tResult RunOurs(double seconds)
{
    tResult result;
    COurScene scene;
    if (scene.Open()) {
        result.fb = ReadFramebuffer();
        for (int c = 0; c < kNumCounts; ++c) {
            const std::vector<tMatrix4x4> worlds = BoxWorlds(kCounts[c]);
            result.timing[c] = MeasureFrames([&] { scene.Frame(worlds); }, seconds);
        }
        result.ok = true;
    }
    scene.Close();
    return result;
}

// ---- Irrlicht, through its video driver

tResult RunIrrlicht(double seconds)
{
    using namespace irr;
    tResult result;
    SIrrlichtCreationParameters params;
    params.DeviceType = EIDT_X11;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2d<u32>(kSceneWidth, kSceneHeight);
    params.Bits = 32;
    params.ZBufferBits = 16;
    params.Stencilbuffer = true;
    params.AntiAlias = 4;
    params.WithAlphaChannel = true;
    params.Doublebuffer = true;
    params.Vsync = false;
    IrrlichtDevice* device = createDeviceEx(params);
    if (device == nullptr)
        return result;
    device->getLogger()->setLogLevel(ELL_NONE);
    video::IVideoDriver* driver = device->getVideoDriver();

    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(8, 8));
    unsigned char* texels = static_cast<unsigned char*>(image->lock());
    for (unsigned i = 0; i < 8 * 8 * 4; ++i)
        texels[i] = BoxTexelByte(i);
    image->unlock();
    video::ITexture* texture = driver->addTexture("boxes", image);
    image->drop();

    std::vector<tBoxVertex> vertices;
    std::vector<unsigned> indices;
    MakeBox(vertices, indices);
    scene::SMeshBuffer* box = new scene::SMeshBuffer();
    for (const tBoxVertex& v : vertices)
        box->Vertices.push_back(video::S3DVertex(v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1],
                                                 v.normal[2], video::SColor(255, 255, 255, 255), v.coord[0],
                                                 v.coord[1]));
    for (unsigned i : indices)
        box->Indices.push_back(static_cast<u16>(i));
    box->recalculateBoundingBox();
    box->setHardwareMappingHint(scene::EHM_STATIC);

    video::SMaterial material;
    material.Lighting = true;
    material.BackfaceCulling = false;
    material.AmbientColor = video::SColor(255, 51, 51, 51);
    material.DiffuseColor = video::SColor(255, 255, 255, 255);
    material.SpecularColor = video::SColor(255, 0, 0, 0);
    material.EmissiveColor = video::SColor(255, 0, 0, 0);
    material.Shininess = 0.0f;
    material.setTexture(0, texture);

    core::matrix4 projection;
    projection.setM(BoxProjection().m);
    driver->setTransform(video::ETS_PROJECTION, projection);
    driver->setTransform(video::ETS_VIEW, core::matrix4());
    video::SLight light;
    light.Type = video::ELT_DIRECTIONAL;
    // Irrlicht's direction is the way the light travels.
    light.Direction = core::vector3df(-kLightDirection[0], -kLightDirection[1], -kLightDirection[2]);
    light.AmbientColor = video::SColorf(0, 0, 0, 1);
    light.DiffuseColor = video::SColorf(1, 1, 1, 1);
    light.SpecularColor = video::SColorf(0, 0, 0, 1);
    driver->setAmbientLight(video::SColorf(0, 0, 0, 1));
    driver->addDynamicLight(light);

    result.fb = ReadFramebuffer();
    for (int c = 0; c < kNumCounts; ++c) {
        const std::vector<tMatrix4x4> ours = BoxWorlds(kCounts[c]);
        std::vector<core::matrix4> worlds(ours.size());
        for (size_t i = 0; i < ours.size(); ++i)
            worlds[i].setM(ours[i].m);
        result.timing[c] = MeasureFrames(
            [&] {
                driver->beginScene(true, true, video::SColor(0, 0, 0, 0));
                driver->setMaterial(material);
                for (const core::matrix4& world : worlds) {
                    driver->setTransform(video::ETS_WORLD, world);
                    driver->drawMeshBuffer(box);
                }
                driver->endScene();
            },
            seconds);
    }
    result.ok = true;
    box->drop();
    device->closeDevice();
    device->drop();
    return result;
}

// ---- The parent: one child per measurement, results back through a pipe

bool RunChild(bool ours, double seconds, tResult& out)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(channel[0]);
        // Irrlicht greets on standard output; only the results leave the child.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDOUT_FILENO);
        const tResult result = ours ? RunOurs(seconds) : RunIrrlicht(seconds);
        std::string line = std::to_string(result.ok ? 1 : 0) + " " + std::to_string(result.fb.samples) + " " +
                           std::to_string(result.fb.depth) + " " + std::to_string(result.fb.stencil);
        for (const tTiming& timing : result.timing)
            line += " " + std::to_string(timing.wall) + " " + std::to_string(timing.thread);
        line += "\n";
        const ssize_t written = write(channel[1], line.data(), line.size());
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    int ok = 0;
    int offset = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d%n", &ok, &out.fb.samples, &out.fb.depth, &out.fb.stencil, &offset) != 4)
        return false;
    const char* rest = text.c_str() + offset;
    for (tTiming& timing : out.timing) {
        int used = 0;
        if (std::sscanf(rest, "%lf %lf%n", &timing.wall, &timing.thread, &used) != 2)
            return false;
        rest += used;
    }
    out.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out.ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (rounds <= 0 || seconds <= 0) {
        std::fprintf(stderr, "usage: %s [rounds > 0] [seconds per measurement > 0]\n", argv[0]);
        return 2;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Each engine's best of the rounds, wall time and drawing thread alike.
    tTiming best[2][kNumCounts];
    for (auto& engine : best)
        for (tTiming& timing : engine)
            timing = tTiming{1e30, 1e30};
    tFramebuffer fb[2];
    for (int round = 0; round < rounds; ++round) {
        // The engines take turns at going first.
        for (int turn = 0; turn < 2; ++turn) {
            const int engine = (round + turn) % 2;  // 0 ours, 1 Irrlicht
            tResult result;
            if (!RunChild(engine == 0, seconds, result)) {
                std::fprintf(stderr, "%s could not draw (needs a display, and Irrlicht for the other side)\n",
                             engine == 0 ? "Murkhaven" : "Irrlicht");
                return 1;
            }
            fb[engine] = result.fb;
            for (int c = 0; c < kNumCounts; ++c) {
                best[engine][c].wall = std::min(best[engine][c].wall, result.timing[c].wall);
                best[engine][c].thread = std::min(best[engine][c].thread, result.timing[c].thread);
            }
        }
    }
    std::printf("framebuffer %dx%d: Murkhaven %d samples, %d depth, %d stencil bits; "
                "Irrlicht %d samples, %d depth, %d stencil bits\n",
                kSceneWidth, kSceneHeight, fb[0].samples, fb[0].depth, fb[0].stencil, fb[1].samples, fb[1].depth,
                fb[1].stencil);
    std::printf("best mean frame of %d rounds of %.1f s; thread = the drawing thread's processor time\n", rounds,
                seconds);
    std::printf("%6s %14s %14s %7s %17s %17s %7s\n", "boxes", "Murkhaven ms", "Irrlicht ms", "ratio",
                "Murkhaven thread", "Irrlicht thread", "ratio");
    for (int c = 0; c < kNumCounts; ++c) {
        const tTiming& ours = best[0][c];
        const tTiming& theirs = best[1][c];
        std::printf("%6d %14.3f %14.3f %7.3f %17.3f %17.3f %7.3f\n", kCounts[c], ours.wall, theirs.wall,
                    ours.wall / theirs.wall, ours.thread, theirs.thread, ours.thread / theirs.thread);
    }
    return 0;
}
