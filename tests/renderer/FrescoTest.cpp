// The OpenGL back end under Xvfb with Mesa's software renderer, loaded the way the game
// loads it: through the renderer factory from Fresco.so beside the program.

#include "CRendererFactory.h"
#include "CRendererException.h"
#include "CShaderException.h"
#include "CTGAImage.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IBaseShader.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Drivers hand the names of deleted objects out again, and Mesa does so only when asked:
// ask before the first context, so the tests meet what other drivers do.
const bool kNamesReused = setenv("force_gl_names_reuse", "true", 0) == 0;

// Side of the square view. Without matrices x and y run from -1 to 1, so a coordinate x falls on
// pixel (x + 1) × 32: -1 is the left edge, 0 is pixel 32 and 1 is the right edge.
const int kSize = 64;

// Plain integers and not bytes, so that -1 can mark a pixel that could not be read and differences
// can be negative.
struct tRGBA {
    int r, g, b, a;
};

class Fresco : public ::testing::Test {
protected:
    // An ASSERT that fails here keeps the test body from running, but TearDown still follows. That
    // is why TearDown checks the buffers and the renderer for null.
    void SetUp() override
    {
        // Has to come before the renderer opens its first context, as Mesa looks at it then. The
        // last argument 0 leaves a value that the caller has already set.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        CRendererFactory* factory = CRendererFactory::GetInstance();
        ASSERT_TRUE(factory->Create(1)) << PYX::LastModuleError();
        m_pRenderer = factory->GetRenderer();
        ASSERT_NE(m_pRenderer, nullptr);
        // The window pointer goes in as null and comes back filled with the window that the
        // renderer opened.
        ASSERT_TRUE(m_pRenderer->Create(m_pWindow, nullptr, nullptr, "Murkhaven", kSize, kSize, true, tBufferParams()))
            << PYX::LastWindowError();
        // A writable array and not a string constant, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/murkhaven-fresco-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }

    // The order matters. Textures and buffers go while the renderer is still there, then the
    // renderer, and last the factory's Destroy unloads the plugin: their code lives in it and
    // cannot be called afterwards. KillInstance makes the next test start with a new factory.
    void TearDown() override
    {
        CMemManager* memory = CMemManager::GetInstance();
        for (ITexture*& texture : m_Textures) {
            texture->Destroy();
            memory->DeleteObject(texture);
        }
        if (m_pVertices) {
            m_pVertices->Destroy();
            memory->DeleteObject(m_pVertices);
        }
        if (m_pIndices) {
            m_pIndices->Destroy();
            memory->DeleteObject(m_pIndices);
        }
        if (m_pRenderer)
            m_pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
        std::system(("rm -rf '" + m_Dir + "'").c_str());
    }

    // Reads from the frame just drawn, with y counted from the bottom. If the read fails, the test
    // is marked as failed and the result is -1 in each channel, which no colour check accepts.
    tRGBA Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(PYX::ReadFramePixels(x, y, 1, 1, rgba));
        return rgba.size() == 4 ? tRGBA{rgba[0], rgba[1], rgba[2], rgba[3]} : tRGBA{-1, -1, -1, -1};
    }

    // A difference of 3 in 255 is allowed because lighting, texturing and the frame buffer each
    // round. Alpha is not compared.
    static void ExpectNear(const tRGBA& got, int r, int g, int b, const char* what)
    {
        EXPECT_NEAR(got.r, r, 3) << what;
        EXPECT_NEAR(got.g, g, 3) << what;
        EXPECT_NEAR(got.b, b, 3) << what;
    }

    // A one-coloured 4 × 4 texture written as a TGA file and loaded through the factory slot.
    ITexture* MakeTexture(uint8_t r, uint8_t g, uint8_t b, unsigned mip)
    {
        CTGAImage image;
        image.SetWidth(4);
        image.SetHeight(4);
        image.SetFormat(IMAGE_FORMAT_BGR);
        std::vector<unsigned char> pixels;
        // Sixteen pixels of three bytes, in the order blue, green, red that IMAGE_FORMAT_BGR asks
        // for.
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {b, g, r});
        image.SetData(pixels.data());
        // One file name serves all textures of a test, so each call writes over the file of the
        // call before.
        const std::string file = m_Dir + "/flat.tga";
        EXPECT_TRUE(image.Save(file.c_str()));
        ITexture* texture = m_pRenderer->CreateTexture();
        // Stored before it is loaded, so TearDown frees it even if loading fails.
        m_Textures.push_back(texture);
        EXPECT_TRUE(texture->Create(file.c_str(), mip, 0));
        return texture;
    }

    // The quad over the whole view, facing +z, from vertex and index buffers.
    void MakeQuad(bool cached)
    {
        m_pVertices = m_pRenderer->CreateVertexBuffer();
        // With cached set, the draws use device buffers; without it, arrays in memory. The index
        // buffer below gets the same choice.
        ASSERT_TRUE(m_pVertices->Create(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_TEXCOORD0, 4, cached));
        // The corners run counter-clockwise from the lower left as seen from +z. The index list
        // splits them into two triangles along the diagonal from corner 0 to corner 2.
        const tVector3 positions[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const float coords[] = {0, 0, 1, 0, 1, 1, 0, 1};
        m_pVertices->SetPositions(positions);
        for (unsigned i = 0; i < 4; ++i)
            m_pVertices->SetNormal(i, tVector3{0, 0, 1});
        m_pVertices->SetTexCoords(0, coords);
        // Positions, normals and coordinates are filled in first; Update then hands them on for
        // drawing, so it has to come last.
        m_pVertices->Update();
        const unsigned indices[] = {0, 1, 2, 0, 2, 3};
        m_pIndices = m_pRenderer->CreateIndexBuffer();
        ASSERT_TRUE(m_pIndices->Create(6, indices, cached));
    }

    // One white directional light from +z; no ambient anywhere.
    void LightTheScene(float diffuse)
    {
        // With no ambient light, a white light and the normals facing it, a lit pixel is the
        // texture's colour times diffuse. A texture value of 200 with diffuse 0.5 gives 100; a
        // surface facing away gives black.
        CLightingState lighting = *m_pRenderer->GetLightingState();
        lighting.SetEnabled(true);
        lighting.SetAmbient(0, 0, 0, 1);
        m_pRenderer->SetLightingState(lighting, false);
        CMaterialState material = *m_pRenderer->GetMaterialState();
        material.SetAmbient(0, 0, 0, 1);
        material.SetDiffuse(diffuse, diffuse, diffuse, 1);
        m_pRenderer->SetMaterialState(material, false);
        CLightState light;
        light.SetType(1);
        // For a type 1 light this vector points towards the light, so normals along +z get its
        // full strength.
        light.SetDirection(0, 0, 1);
        light.SetDiffuse(1, 1, 1, 1);
        m_pRenderer->SetLightState(0, light, false);
    }

    IPainter* m_pRenderer = nullptr;
    WindowHandle m_pWindow = nullptr;
    std::vector<ITexture*> m_Textures;
    // Both buffers come from MakeQuad, which overwrites the pointers without freeing anything. A
    // test may therefore call it once.
    IVertexBuffer* m_pVertices = nullptr;
    IIndexBuffer* m_pIndices = nullptr;
    std::string m_Dir;
};

TEST_F(Fresco, OpensItsWindowWithFourLightsAndUnitsAndClearsToTheClearColour)
{
    EXPECT_NE(m_pWindow, nullptr);
    EXPECT_EQ(m_pRenderer->GetHWND(), m_pWindow);
    EXPECT_EQ(m_pRenderer->GetMaxLights(), 4u);
    EXPECT_EQ(m_pRenderer->GetMaxTextures(), 4u);
    int width = 0, height = 0;
    PYX::GetWindowSize(m_pWindow, width, height);
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);
    EXPECT_NE(m_pRenderer->GetCGContext(), nullptr);
    EXPECT_EQ(m_pRenderer->GetCGVertexProfile(), PYX::SHADER_PROFILE_VERTEX);

    m_pRenderer->SetClearColor(0x00204080);  // blue 0x20, green 0x40, red 0x80
    EXPECT_TRUE(m_pRenderer->ClearAllBuffers());
    ExpectNear(Pixel(10, 10), 0x80, 0x40, 0x20, "clear colour");
    // The pixel was read before this call, since OpenGL leaves the back buffer undefined after a
    // swap.
    EXPECT_TRUE(m_pRenderer->Present());
}

TEST_F(Fresco, DrawsALitTexturedQuadWithTheFixedPipeline)
{
    MakeQuad(true);
    LightTheScene(0.5f);
    for (unsigned mip : {ITexture::kMipGenerate, ITexture::kMipNone}) {
        ITexture* texture = MakeTexture(100, 200, 40, mip);
        // Cleared in each round, so the second texture cannot pass on pixels that the first one
        // drew.
        m_pRenderer->ClearAllBuffers();
        ASSERT_TRUE(m_pRenderer->SetTexture(0, texture));
        // The default texture state asks for a mip-map filter; a texture without levels
        // must still draw textured.
        CTextureState state = *m_pRenderer->GetTextureState(0);
        m_pRenderer->SetTextureState(0, state, true);
        ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES));
        // Diffuse 0.5 halves the texture's 100, 200, 40.
        ExpectNear(Pixel(kSize / 2, kSize / 2), 50, 100, 20, mip == 0 ? "no mip levels" : "mip levels");
        m_pRenderer->Present();
    }
}

// A texture made in memory starts blank on every level; its later data reaches the
// levels a minified draw samples.
TEST_F(Fresco, AMemoryTextureWithGeneratedLevelsDrawsBlankThenItsUpdatedData)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    const unsigned size = 256;  // four times the view: the draw samples a smaller level
    ITexture* texture = m_pRenderer->CreateTexture();
    m_Textures.push_back(texture);
    ASSERT_TRUE(texture->Create(size, size, ITexture::kMipGenerate, IMAGE_FORMAT_BGR));
    // Clears, binds, draws and returns the centre pixel. It is called once before and once after
    // the data arrives, with nothing else different between the two draws.
    auto draw = [&] {
        m_pRenderer->ClearAllBuffers();
        EXPECT_TRUE(m_pRenderer->SetTexture(0, texture));
        CTextureState state = *m_pRenderer->GetTextureState(0);
        m_pRenderer->SetTextureState(0, state, true);
        EXPECT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES));
        return Pixel(kSize / 2, kSize / 2);
    };
    // White behind the quad, so that black in the centre can only come from the blank texture and
    // not from a quad that is missing.
    m_pRenderer->SetClearColor(0x00FFFFFF);
    ExpectNear(draw(), 0, 0, 0, "blank levels");
    // Every level down to 1 x 1 is there, and later data regenerates them.
    for (GLint level = 0, edge = static_cast<GLint>(size); edge >= 1; ++level, edge /= 2) {
        // draw has left the texture bound, so the queries reach it. From 256 down to 1 the edge
        // takes nine values, levels 0 to 8; halving 1 gives 0 and ends the loop.
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, edge) << "level " << level;
    }
    // With this parameter on, OpenGL rebuilds the smaller levels whenever the base level changes.
    // The draw shrinks 256 texels to 64 pixels, so it samples about level 2 and would stay black
    // without it.
    GLint generate = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
    EXPECT_EQ(generate, GL_TRUE);

    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {50, 100, 200});  // blue, green, red
    texture->SetData(pixels.data());
    texture->Update();
    ExpectNear(draw(), 200, 100, 50, "updated levels");
    m_pRenderer->Present();
}

TEST_F(Fresco, DrawsFromMemoryArraysAndFromCallerIndicesAlike)
{
    MakeQuad(false);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 100, 50, 0)));
    m_pRenderer->ClearAllBuffers();
    ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES));
    ExpectNear(Pixel(5, 5), 200, 100, 50, "indexed from memory");

    m_pRenderer->ClearAllBuffers();
    // The half of the quad below the diagonal from lower left to upper right. Pixel (59, 5) lies
    // inside it and (5, 59) outside.
    const unsigned lowerRight[] = {0, 1, 2};
    ASSERT_TRUE(m_pRenderer->DrawIndexedArray(lowerRight, m_pVertices, PRIMITIVE_TRIANGLES, 3));
    ExpectNear(Pixel(kSize - 5, 5), 200, 100, 50, "inside the triangle");
    ExpectNear(Pixel(5, kSize - 5), 0, 0, 0, "outside the triangle");
    // A count of zero is refused with false instead of being drawn as nothing.
    EXPECT_FALSE(m_pRenderer->DrawIndexedArray(lowerRight, m_pVertices, PRIMITIVE_TRIANGLES, 0));
}

TEST_F(Fresco, DrawsALitTexturedQuadThroughAGlslProgram)
{
    MakeQuad(true);
    LightTheScene(1.0f);  // the fixed pipeline would draw it at full strength
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 100, 40, ITexture::kMipGenerate)));

    IBaseShader* shader = m_pRenderer->CreateShader();
    // LoadProgram needs the context given here and throws without it.
    shader->Init(m_pRenderer->GetCGContext(), m_pRenderer->GetCGVertexProfile());
    const std::string file = std::string(MURKHAVEN_FIXTURES) + "/renderer/lit_quad.vert";
    shader->LoadProgram(file.c_str());
    for (const char* name : {"light.position", "light.diffuse", "material.diffuse", "material.emissive",
                             "modelViewProj", "modelViewInv", "boneMatrix"})
        shader->AddParameter(name);  // material.emissive was optimised away and is still a parameter
    // Adding a name a second time throws, just as a name missing from the program does below.
    EXPECT_THROW(shader->AddParameter("light.diffuse"), CShaderException);
    try {
        shader->AddParameter("light.specular");
        ADD_FAILURE() << "a name the program lacks";
    } catch (const CShaderException& e) {
        // The whole text is compared, with the file name and line number in it. Those are part of
        // the message that must stay the same, not the place in the present source.
        EXPECT_STREQ(e.what(), "CShaderException: File COGLShader, Line 100:  "
                               "COGLShader::AddParameter(): Invalid shader parameter light.specular");
    }

    tMatrix4x4 identity;
    MatrixIdentity(identity);
    tMatrix4x4 squash;  // bone 1 halves x and y, so the quad covers the middle only
    MatrixScale(squash, 0.5f, 0.5f, 1.0f);
    shader->SetParameter4f("light.position", 0, 0, 1, 0);
    shader->SetParameter4f("light.diffuse", 1, 1, 1, 1);
    shader->SetParameter4f("material.diffuse", 0.25f, 0.25f, 0.25f, 1);
    shader->SetParameter4f("material.emissive", 1, 1, 1, 1);
    shader->SetMatrixParameterfr("boneMatrix", identity.m, 0);
    shader->SetMatrixParameterfr("boneMatrix", squash.m, 1);
    shader->SetMatrixParameterfr("boneMatrix", squash.m, 9);  // beyond the array: ignored
    // Both matrices are taken from the renderer's current state, so any change of view or world
    // has to be made before these calls.
    shader->SetStateMatrixParameter("modelViewProj", PYX::SHADER_MODELVIEW_PROJECTION_MATRIX,
                                    PYX::SHADER_MATRIX_IDENTITY);
    shader->SetStateMatrixParameter("modelViewInv", PYX::SHADER_MODELVIEW_MATRIX, PYX::SHADER_MATRIX_INVERSE);

    m_pRenderer->ClearAllBuffers();
    shader->Bind();
    ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES));
    shader->Unbind();
    // The diffuse factor 0.25 takes 200, 100, 40 to 50, 25, 10. The quad at half size covers
    // pixels 16 to 48, which leaves (3, 3) in the clear colour.
    ExpectNear(Pixel(kSize / 2, kSize / 2), 50, 25, 10, "shaded centre");
    ExpectNear(Pixel(3, 3), 0, 0, 0, "outside the squashed quad");

    // Without the shader the same draw is the fixed pipeline's.
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    // The same pixel is now covered at full strength, so Unbind has given the draw back to the
    // fixed pipeline.
    ExpectNear(Pixel(3, 3), 200, 100, 40, "fixed pipeline");

    // Kill drops the program and its parameters but not the object, which can still be called and
    // must then throw. Its memory is given back separately at the end.
    shader->Kill();
    EXPECT_EQ(shader->GetNumParameters(), 0u);
    try {
        shader->SetParameter4f("light.diffuse", 1, 1, 1, 1);
        ADD_FAILURE() << "no program";
    } catch (const CShaderException& e) {
        EXPECT_STREQ(e.what(), "CShaderException: File COGLShader, Line 457:  No shader program loaded!");
    }
    CMemManager::GetInstance()->DeleteObject(shader);
}

TEST_F(Fresco, RefusesAShaderThatDoesNotCompileWithTheCompilersText)
{
    IBaseShader* shader = m_pRenderer->CreateShader();
    const std::string file = std::string(MURKHAVEN_FIXTURES) + "/renderer/broken.vert";
    try {
        // Called before Init on purpose: a missing context must be reported before the file's own
        // error.
        shader->LoadProgram(file.c_str());
        ADD_FAILURE() << "no context yet";
    } catch (const CShaderException& e) {
        EXPECT_STREQ(e.what(), "CShaderException: File IBaseShader, Line 77:  Invalid CG context");
    }
    shader->Init(m_pRenderer->GetCGContext(), m_pRenderer->GetCGVertexProfile());
    try {
        shader->LoadProgram(file.c_str());
        ADD_FAILURE() << "compiled";
    } catch (const CShaderException& e) {
        const std::string text = e.what();
        // The part up to "with error" is fixed text; what follows comes from the driver's compiler
        // and varies. The test therefore looks for the undeclared name from the shader and not for
        // a full sentence.
        EXPECT_NE(text.find("Line 88:  Failed to compile shader program " + file + ", with error: "),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("undeclared_thing"), std::string::npos) << text;
    }
    // A failed load leaves no program behind.
    EXPECT_EQ(shader->GetProgram(), nullptr);
    CMemManager::GetInstance()->DeleteObject(shader);
}

TEST_F(Fresco, ChangesSizeAndSwitchesBetweenWindowAndFullScreen)
{
    EXPECT_TRUE(m_pRenderer->ChangeMode(m_pWindow, 96, 80, true, tBufferParams()));
    int width = 0, height = 0;
    PYX::GetWindowSize(m_pWindow, width, height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 80);
    EXPECT_EQ(m_pRenderer->GetWidth(), 96);

    EXPECT_TRUE(m_pRenderer->ChangeMode(m_pWindow, 640, 480, false, tBufferParams()));
    EXPECT_FALSE(m_pRenderer->GetWindowed());
    // The variable passed to ChangeMode must hold the renderer's current window afterwards, even
    // when the switch has replaced it.
    EXPECT_EQ(m_pRenderer->GetHWND(), m_pWindow);
    EXPECT_TRUE(PYX::IsWindowFullscreen(m_pWindow));
    m_pRenderer->SetClearColor(0x000000FF);
    m_pRenderer->ClearAllBuffers();
    ExpectNear(Pixel(1, 1), 255, 0, 0, "drawing in the new window");

    EXPECT_TRUE(m_pRenderer->ChangeMode(m_pWindow, kSize, kSize, true, tBufferParams()));
    EXPECT_TRUE(m_pRenderer->GetWindowed());
    EXPECT_FALSE(PYX::IsWindowFullscreen(m_pWindow));
    // The quad and texture are made after the last switch, so this checks that the final window
    // can still create and draw things.
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(10, 220, 30, 0)));
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    ExpectNear(Pixel(kSize / 2, kSize / 2), 10, 220, 30, "after the mode changes");
}

TEST_F(Fresco, SetsTheGammaRampFromTheBrightness)
{
    ASSERT_TRUE(m_pRenderer->GetRampSaved()) << PYX::LastWindowError();
    // At 1 the ramp is a straight line, (i + 1) / 256 × 65535 rounded: entry 0 gives 256, entry
    // 127 gives 32768 and entry 255 gives 65535.
    m_pRenderer->SetBrightness(1.0f);
    uint16_t r[256], g[256], b[256];
    ASSERT_TRUE(PYX::GetGammaRamp(m_pWindow, r, g, b));
    EXPECT_EQ(r[0], 256);
    EXPECT_EQ(g[255], 65535);
    EXPECT_EQ(b[127], 32768);
    m_pRenderer->SetBrightness(2.0f);
    ASSERT_TRUE(PYX::GetGammaRamp(m_pWindow, r, g, b));
    // The brightness is the exponent. Entry 127 is one half, squared one quarter, so about 16384
    // instead of 32768.
    EXPECT_EQ(r[127], static_cast<uint16_t>(std::pow(128 / 256.0, 2.0) * 65535 + 0.5));
    EXPECT_EQ(m_pRenderer->GetGammaValue(), 2.0f);
}

TEST_F(Fresco, TheSecondWorldMatrixReplacesTheFirst)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(250, 250, 250, 0)));
    tMatrix4x4 view, shift, shrink;
    MatrixTranslate(view, 0.5f, 0, 0);  // everything moves half a view to the right
    MatrixTranslate(shift, 10, 0, 0);   // a first world matrix that would push it out of view
    MatrixScale(shrink, 0.25f, 0.25f, 1);
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    m_pRenderer->SetMatrix(MATRIX_WORLD, shift);
    // This has to replace the first world matrix but keep the view. If the two world matrices were
    // multiplied, the quad would lie near x = 10.5, out of sight.
    m_pRenderer->SetMatrix(MATRIX_WORLD, shrink);
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    // x in [-0.25, 0.25] + 0.5 → pixels 40 to 56 of 64.
    ExpectNear(Pixel(48, kSize / 2), 250, 250, 250, "inside");
    // Pixel 28 is black only while the view still applies. Without its shift the shrunken quad
    // would cover pixels 24 to 40 and light this one.
    ExpectNear(Pixel(kSize / 2 - 4, kSize / 2), 0, 0, 0, "left of it");
}

TEST_F(Fresco, ASecondTargetSharesTexturesAndTheFirstOrCurrentCannotBeRemoved)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ITexture* texture = MakeTexture(30, 60, 90, 0);  // made in the first target's context
    PYX::tWindowDesc desc;
    desc.title = "second";
    desc.width = 32;
    desc.height = 32;
    WindowHandle second = PYX::CreateGameWindow(desc);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(m_pRenderer->AddTarget(second, 32, 32, tBufferParams()));
    ASSERT_TRUE(m_pRenderer->SetTarget(second));
    EXPECT_FALSE(m_pRenderer->RemoveTarget(m_pWindow));  // the first
    EXPECT_FALSE(m_pRenderer->RemoveTarget(second));     // the current
    // The texture was loaded while the first target was current. It can be bound here because the
    // two contexts share their textures.
    ASSERT_TRUE(m_pRenderer->SetTexture(0, texture));
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    ExpectNear(Pixel(16, 16), 30, 60, 90, "shared texture in the second target");
    EXPECT_TRUE(m_pRenderer->SetTarget(m_pWindow));
    EXPECT_TRUE(m_pRenderer->RemoveTarget(second));
    EXPECT_FALSE(m_pRenderer->SetTarget(second));
    PYX::DestroyGameWindow(second);
}

// A quad over x in [left, right] and the whole height, facing +z, from a vertex buffer of
// its own; with normals along normalZ, or none.
IVertexBuffer* MakeStrip(IPainter* renderer, float left, float right, bool normals, float normalZ, bool cached)
{
    IVertexBuffer* buffer = renderer->CreateVertexBuffer();
    EXPECT_TRUE(buffer->Create(VERTEX_POSITION | VERTEX_TEXCOORD0 | (normals ? unsigned(VERTEX_NORMAL) : 0u), 4, cached));
    const tVector3 positions[] = {{left, -1, 0}, {right, -1, 0}, {right, 1, 0}, {left, 1, 0}};
    const float coords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    buffer->SetPositions(positions);
    buffer->SetTexCoords(0, coords);
    for (unsigned i = 0; normals && i < 4; ++i)
        buffer->SetNormal(i, tVector3{0, 0, normalZ});
    buffer->Update();
    return buffer;
}

// Needs the renderer still open, as in TearDown: Destroy first, then the memory.
void FreeBuffer(IVertexBuffer*& buffer)
{
    buffer->Destroy();
    CMemManager::GetInstance()->DeleteObject(buffer);
}

// Arrays stay on from one draw to the next: a buffer must still draw from its own streams
// only, whatever the buffer before it fed.
TEST_F(Fresco, EachDrawFeedsOnlyTheStreamsOfItsOwnBuffer)
{
    MakeQuad(true);  // for the indices
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 100, 50, 0)));
    m_pRenderer->SetClearColor(0x00FF0000);  // blue where nothing is drawn
    IVertexBuffer* away = MakeStrip(m_pRenderer, -1, 1, true, -1, true);       // lit from behind: black
    IVertexBuffer* bare = MakeStrip(m_pRenderer, -1, 1, false, 0, true);       // OpenGL's normal, +z: lit
    IVertexBuffer* memory = MakeStrip(m_pRenderer, -1, 1, true, 1, false);     // lit, from memory
    IVertexBuffer* awayMemory = MakeStrip(m_pRenderer, -1, 1, true, -1, false);
    // The order is the test. If the normals of away were still fed, bare after it would turn
    // black, and awayMemory after memory would turn bright if the old arrays stayed in use. Black
    // means drawn but unlit; blue would mean not drawn.
    const struct {
        IVertexBuffer* buffer;
        bool lit;
        const char* what;
    } draws[] = {{away, false, "normals away"},
                 {bare, true, "no normals after normals"},
                 {memory, true, "memory after device"},
                 {awayMemory, false, "memory after memory"},
                 {memory, true, "memory after memory, again"},
                 {away, false, "device after memory"},
                 {bare, true, "no normals again"}};
    for (const auto& draw : draws) {
        m_pRenderer->ClearAllBuffers();
        ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, draw.buffer, PRIMITIVE_TRIANGLES));
        if (draw.lit)
            ExpectNear(Pixel(kSize / 2, kSize / 2), 200, 100, 50, draw.what);
        else
            ExpectNear(Pixel(kSize / 2, kSize / 2), 0, 0, 0, draw.what);
    }
    for (IVertexBuffer* buffer : {away, bare, memory, awayMemory})
        FreeBuffer(buffer);
}

// OpenGL gives a deleted buffer's names to the next buffer made.
TEST_F(Fresco, ABufferMadeAfterOneWasDeletedDrawsItsOwnVertices)
{
    // Without reused names the second buffer would get a new one, and the test would pass without
    // trying the case it is for.
    ASSERT_TRUE(kNamesReused);
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 100, 50, 0)));
    IVertexBuffer* left = MakeStrip(m_pRenderer, -1, 0, true, 1, true);
    m_pRenderer->ClearAllBuffers();
    ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, left, PRIMITIVE_TRIANGLES));
    ExpectNear(Pixel(8, kSize / 2), 200, 100, 50, "left half");
    // Freed before the right strip is made, so its names are available again. A renderer that knew
    // its arrays by name alone would now take the new buffer for the old one and draw the left
    // half.
    FreeBuffer(left);
    IVertexBuffer* right = MakeStrip(m_pRenderer, 0, 1, true, 1, true);
    m_pRenderer->ClearAllBuffers();
    ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, right, PRIMITIVE_TRIANGLES));
    ExpectNear(Pixel(kSize - 8, kSize / 2), 200, 100, 50, "right half");
    ExpectNear(Pixel(8, kSize / 2), 0, 0, 0, "left half, not drawn now");
    FreeBuffer(right);
}

// Each target's context has arrays of its own.
TEST_F(Fresco, OneBufferDrawsInTurnInTwoTargets)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ITexture* texture = MakeTexture(30, 60, 90, 0);
    PYX::tWindowDesc desc;
    desc.title = "second";
    desc.width = desc.height = 32;
    WindowHandle second = PYX::CreateGameWindow(desc);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(m_pRenderer->AddTarget(second, 32, 32, tBufferParams()));
    // Going back and forth makes each target draw twice, the second time after the other one has
    // drawn. An array set-up remembered across contexts would fail in one of these rounds.
    for (WindowHandle target : {m_pWindow, second, m_pWindow, second}) {
        ASSERT_TRUE(m_pRenderer->SetTarget(target));
        ASSERT_TRUE(m_pRenderer->SetTexture(0, texture));
        m_pRenderer->ClearAllBuffers();
        ASSERT_TRUE(m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES));
        // Pixel (16, 16) is inside both views, the 64 and the 32 wide one, and the quad fills
        // each.
        ExpectNear(Pixel(16, 16), 30, 60, 90, target == second ? "second target" : "first target");
    }
    ASSERT_TRUE(m_pRenderer->SetTarget(m_pWindow));
    EXPECT_TRUE(m_pRenderer->RemoveTarget(second));
    PYX::DestroyGameWindow(second);
}

TEST_F(Fresco, FeedsTextureSetZeroToEveryUnitWithoutItsOwnSet)
{
    MakeQuad(true);  // texture set 0 only
    LightTheScene(1.0f);
    // Made first: making a texture binds it on unit 0.
    ITexture* magenta = MakeTexture(255, 128, 255, 0);
    ITexture* cyan = MakeTexture(128, 255, 255, 0);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, magenta));
    ASSERT_TRUE(m_pRenderer->SetTexture(1, cyan));
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    // Each unit multiplies by its texture: red is 255 × 128 / 255 = 128, green is 128 × 255 / 255
    // = 128, and blue stays 255. One unit alone would give 255 in red or in green.
    ExpectNear(Pixel(kSize / 2, kSize / 2), 128, 128, 255, "both units modulate");
    m_pRenderer->DisableTexture(1);
}

TEST_F(Fresco, HasAStencilBufferThatMasksDrawing)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(240, 240, 240, 0)));
    m_pRenderer->ClearAllBuffers();
    CStencilState stencil = *m_pRenderer->GetStencilState();
    // The first pass writes 1 into the stencil under one triangle and draws no colour. The second
    // draws the whole quad, but passes only where the stencil equals 1; its operation 0 keeps the
    // values as they are.
    stencil.SetEnabled(true);
    stencil.SetColorEnabled(false);
    stencil.SetComparrison(7);  // always
    stencil.SetRef(1);
    stencil.SetZPassOp(2);  // replace
    m_pRenderer->SetStencilState(stencil, false);
    const unsigned lowerRight[] = {0, 1, 2};
    m_pRenderer->DrawIndexedArray(lowerRight, m_pVertices, PRIMITIVE_TRIANGLES, 3);
    stencil.SetColorEnabled(true);
    stencil.SetComparrison(5);  // equal
    stencil.SetZPassOp(0);
    m_pRenderer->SetStencilState(stencil, false);
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    ExpectNear(Pixel(kSize - 5, 5), 240, 240, 240, "where the stencil was written");
    ExpectNear(Pixel(5, kSize - 5), 0, 0, 0, "where it was not");
    // A default record puts stencil and colour writing back before the test ends.
    m_pRenderer->SetStencilState(CStencilState(), false);
}

TEST_F(Fresco, AnUnknownCullModeIsCachedButChangesNoCulling)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 200, 200, 0)));
    const unsigned clockwise[] = {0, 2, 1};  // its back faces the viewer
    CCullState cull = *m_pRenderer->GetCullState();
    // Mode 7 is tried after 2, with culling off, and after 0, with the triangle culled; both times
    // the picture must stay the same. Mode 1 makes clockwise the front, so the triangle shows
    // again.
    struct {
        uint8_t mode;
        int expected;
    } steps[] = {{2, 200}, {7, 200}, {0, 0}, {7, 0}, {1, 200}};
    for (const auto& step : steps) {
        cull.SetCullMode(step.mode);
        EXPECT_TRUE(m_pRenderer->SetCullState(cull, false));
        // The unknown mode is still stored as the current one, although the driver's culling did
        // not change.
        EXPECT_EQ(m_pRenderer->GetCullState()->GetCullMode(), step.mode);
        m_pRenderer->ClearAllBuffers();
        m_pRenderer->DrawIndexedArray(clockwise, m_pVertices, PRIMITIVE_TRIANGLES, 3);
        EXPECT_NEAR(Pixel(kSize - 5, 5).r, step.expected, 3) << "cull mode " << int(step.mode);
    }
}

TEST_F(Fresco, AClearedLightIsOnButAddsNoLight)
{
    MakeQuad(true);
    LightTheScene(1.0f);
    ASSERT_TRUE(m_pRenderer->SetTexture(0, MakeTexture(200, 200, 200, 0)));
    EXPECT_TRUE(m_pRenderer->ClearLightState(0));
    // Lights are numbered 0 to 3, so 4 is the first index out of range and is refused.
    EXPECT_FALSE(m_pRenderer->SetLightState(4, CLightState(), true));
    m_pRenderer->ClearAllBuffers();
    // The background turns white so that a quad drawn black can be told from one not drawn at all.
    m_pRenderer->SetClearColor(0x00FFFFFF);
    m_pRenderer->ClearColorBuffer();
    m_pRenderer->DrawIndexedPrimitive(m_pIndices, m_pVertices, PRIMITIVE_TRIANGLES);
    ExpectNear(Pixel(kSize / 2, kSize / 2), 0, 0, 0, "black light, black quad");
}

// Run in a fresh process: the driver version is read once per process.
TEST(FrescoDriver, RefusesADriverBelowOpenGL15)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with 3 if Create throws and with 0 if it does not, so a missing exception
    // fails the test. Its standard error must match the pattern, where the brackets are escaped
    // because it is a regular expression.
    EXPECT_EXIT(
        {
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            setenv("MESA_GL_VERSION_OVERRIDE", "1.4", 1);
            CRendererFactory::GetInstance()->Create(1);
            IPainter* renderer = CRendererFactory::GetInstance()->GetRenderer();
            WindowHandle window = nullptr;
            try {
                renderer->Create(window, nullptr, nullptr, "Murkhaven", 16, 16, true, tBufferParams());
            } catch (const CRendererException& e) {
                std::fprintf(stderr, "%s (%s %ld)\n", e.what(), e.GetFile(), e.GetLine());
                // Leaves at once, without running destructors or exit handlers over a renderer
                // that is only half created.
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3),
        "CFresco::Create - Your video drivers must support OpenGL 1.5 in order to run this application! "
        "\\(CFresco 166\\)");
}

TEST(RendererFactory, KeepsOneRendererAndStartsEmptyAfterKill)
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    // An unknown type fails and leaves the factory as empty as before, with type 0.
    EXPECT_FALSE(factory->Create(3));
    EXPECT_EQ(factory->GetType(), 0u);
    EXPECT_TRUE(factory->Destroy());  // nothing made: only unloads
    ASSERT_TRUE(factory->Create(1));
    IPainter* first = factory->GetRenderer();
    // Asking again for the loaded type succeeds and keeps the same object. Another type is refused
    // until Destroy, so pointers handed out earlier stay valid.
    EXPECT_TRUE(factory->Create(1));
    EXPECT_EQ(factory->GetRenderer(), first);
    EXPECT_FALSE(factory->Create(2));
    EXPECT_EQ(factory->GetRenderer(), first);
    EXPECT_TRUE(factory->Destroy());
    EXPECT_EQ(factory->GetRenderer(), nullptr);
    CRendererFactory::KillInstance();
    // GetInstance makes a new factory after the kill, and this one must have no renderer and no
    // type. It is killed as well, so the next test starts afresh.
    EXPECT_EQ(CRendererFactory::GetInstance()->GetRenderer(), nullptr);
    EXPECT_EQ(CRendererFactory::GetInstance()->GetType(), 0u);
    CRendererFactory::KillInstance();
}

TEST(RendererFactory, FindsThePluginBesideTheProgramNotInTheWorkingDirectory)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // From the root directory a search relative to the working directory would not find the
    // plugin.
    ASSERT_EQ(chdir("/"), 0);
    CRendererFactory* factory = CRendererFactory::GetInstance();
    EXPECT_TRUE(factory->Create(1));
    factory->Destroy();
    CRendererFactory::KillInstance();
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
