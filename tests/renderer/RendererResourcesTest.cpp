// The texture and shader resources through the resource manager, the skin shaders the
// game ships, and the resources' own rules (power-of-two sizes, index buffers, the
// always-present colour stream) on the real back end.

#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "CShaderResource.h"
#include "CTextureResource.h"
#include "IBaseShader.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace {

// Both folders end in a slash because file names are appended directly. The two macros have to be
// defined by the build.
const std::string kFixtures = std::string(MURKHAVEN_FIXTURES) + "/";
const std::string kShaders = std::string(MURKHAVEN_SOURCE_DIR) + "/Resources/Graphics/Shaders/";

// Runs each test against a renderer made by the factory and created with a 32x32 size; tests reach
// it through m_pRenderer and load through the resource manager singleton.
class RendererResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asks Mesa for software rendering, and must come before the renderer is created to have
        // an effect. The final 0 keeps a value already set in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        ASSERT_TRUE(CRendererFactory::GetInstance()->Create(1));
        m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
        ASSERT_TRUE(m_pRenderer->Create(window, nullptr, nullptr, "Murkhaven", 32, 32, true, tBufferParams()));
    }
    void TearDown() override
    {
        // The resource manager goes first, while the renderer its textures and shaders were made
        // with still exists. The renderer is then destroyed before the factory that handed it out.
        CResourceManager::KillInstance();
        m_pRenderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }

    // Turns a load into text that can be compared: the exception's message, or "(loaded)" when
    // nothing was thrown, so an unexpected success shows up plainly in the failure output. Other
    // exception types pass through to the test.
    static std::string LoadError(const char* name, uint32_t type)
    {
        try {
            CResourceManager::GetInstance()->LoadResource(name, type);
        } catch (const PYX::CResourceException& e) {
            return e.what();
        }
        return "(loaded)";
    }

    IPainter* m_pRenderer = nullptr;
};

// A plain TEST, since the fixture would supply the very renderer that has to be absent here.
TEST(TextureResource, NeedsARenderer)
{
    CRendererFactory::GetInstance();  // a factory that holds no renderer
    CResourceManager* manager = CResourceManager::GetInstance();
    try {
        manager->LoadResource("missing.tga", RESOURCE_TEXTURE);
        // ADD_FAILURE doesn't return, so the singletons are still killed below and don't leak into
        // the next test.
        ADD_FAILURE() << "loaded without a renderer";
    } catch (const PYX::CResourceException& e) {
        EXPECT_STREQ(e.what(), "Failure to load resource:missing.tga [No renderer!]");
        EXPECT_STREQ(e.GetFile(), "CTextureResource");
    }
    // A load that threw must not leave an entry behind in the manager.
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
    CResourceManager::KillInstance();
    CRendererFactory::KillInstance();
}

TEST_F(RendererResources, LoadsATextureFileWithAllItsLevels)
{
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/murkhaven-textures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/stripes.tga";
    // Needs ImageMagick's convert on the PATH; a non-zero exit ends the test here. TrueColor keeps
    // the black and white pattern from being stored as greyscale or with a palette.
    ASSERT_EQ(std::system(("convert -size 16x8 pattern:vertical2 -type TrueColor '" + file + "'").c_str()), 0);
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->SetResourceDirectory(RESOURCE_TEXTURE, (std::string(folder) + "/").c_str());
    // The upper-case name has to find the lower-case file, and the lower-case load further down
    // must return the same pointer, so both spellings share one entry. The static_cast is
    // unchecked and relies on RESOURCE_TEXTURE producing a CTextureResource.
    auto* resource = static_cast<CTextureResource*>(manager->LoadResource("STRIPES.TGA", RESOURCE_TEXTURE));
    ASSERT_NE(resource->GetTexture(), nullptr);
    EXPECT_EQ(resource->GetTexture()->GetWidth(), 16u);
    EXPECT_EQ(resource->GetTexture()->GetMipMode(), ITexture::kMipGenerate);
    EXPECT_EQ(manager->LoadResource("stripes.tga", RESOURCE_TEXTURE), resource);
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(file.c_str());
    rmdir(folder);
}

TEST_F(RendererResources, UploadsADxt5TextureAsOneCompressedImage)
{
    char folder[] = "/tmp/murkhaven-dds-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/big.dds";
    ASSERT_EQ(std::system(("convert -size 256x256 gradient:red-blue -alpha set -define dds:compression=dxt5 "
                           "-define dds:mipmaps=0 '" + file + "'").c_str()),
              0);
    // Made directly by the renderer and not by the resource manager, so the test itself must call
    // Destroy and then DeleteObject.
    ITexture* texture = m_pRenderer->CreateTexture();
    ASSERT_TRUE(texture->Create(file.c_str(), ITexture::kMipNone, 0));
    EXPECT_EQ(texture->GetFormat(), IMAGE_FORMAT_DXT5);
    // DXT5 packs each 4x4 block into 16 bytes: 256x256 pixels are 64x64 = 4096 blocks, and 4096 *
    // 16 = 65536 for the single level.
    EXPECT_EQ(texture->GetSize(), 65536u);
    EXPECT_TRUE(m_pRenderer->SetTexture(0, texture));
    texture->Destroy();
    EXPECT_FALSE(m_pRenderer->SetTexture(0, texture));  // no device texture any more
    CMemManager::GetInstance()->DeleteObject(texture);
    std::remove(file.c_str());
    rmdir(folder);
}

TEST_F(RendererResources, TheShippedSkinShadersTakeTheSkinsThirteenParameters)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->SetResourceDirectory(RESOURCE_SHADER, kShaders.c_str());
    for (const char* file : {"skin4m.cg", "skin_shadow4m.cg"}) {
        auto* resource = static_cast<CShaderResource*>(manager->LoadResource(file, RESOURCE_SHADER));
        IBaseShader* shader = resource->GetShader();
        ASSERT_NE(shader, nullptr) << file;
        // Each name is checked on its own with a non-fatal EXPECT, so one run reports every
        // missing parameter together with its shader file.
        for (const char* name : {"light.position", "light.diffuse", "light.specular", "light.ambient",
                                 "light.attenuation", "material.diffuse", "material.specular", "material.ambient",
                                 "material.emissive", "material.shininess", "boneMatrix", "modelViewProj",
                                 "modelViewInv"})
            EXPECT_NO_THROW(shader->AddParameter(name)) << file << " " << name;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The values are set between Bind and Unbind, while the shader is current. Nothing is read
        // back; this part passes if no call throws or crashes.
        shader->Bind();
        shader->SetMatrixParameterfr("boneMatrix", identity, 31);
        shader->SetParameter4f("material.shininess", 8, 0, 0, 0);
        shader->SetStateMatrixParameter("modelViewProj", 7, 0);
        shader->SetStateMatrixParameter("modelViewInv", 4, 2);
        shader->Unbind();
    }
}

TEST_F(RendererResources, AShaderThatDoesNotCompileFailsTheLoadWithItsText)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->SetResourceDirectory(RESOURCE_SHADER, (kFixtures + "renderer/").c_str());
    const std::string error = LoadError("broken.vert", RESOURCE_SHADER);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text. The compiler's own output after it differs between drivers and is not
    // compared.
    EXPECT_EQ(error.rfind("Failure to load resource:broken.vert [CShaderException: File IBaseShader, Line 88:  "
                          "Failed to compile shader program",
                          0),
              0u)
        << error;
    EXPECT_EQ(manager->GetNumberOfResources(), 0u);
}

TEST_F(RendererResources, TexturesAndBuffersKeepTheirRules)
{
    CMemManager* memory = CMemManager::GetInstance();
    ITexture* texture = m_pRenderer->CreateTexture();
    // Refused because 48 is not a power of two. The next call has a valid size, so there it is the
    // compressed format that is refused.
    EXPECT_FALSE(texture->Create(64, 48, 0, IMAGE_FORMAT_BGRA));
    EXPECT_FALSE(texture->Create(64, 64, 0, IMAGE_FORMAT_DXT5));
    EXPECT_EQ(texture->GetFormat(), IMAGE_FORMAT_DXT5);  // stored before the refusal
    // A zero size is accepted and simply gives a texture with no data.
    EXPECT_TRUE(texture->Create(0, 0, 0, IMAGE_FORMAT_BGRA));
    EXPECT_EQ(texture->GetSize(), 0u);
    EXPECT_TRUE(texture->Create(8, 4, 0, IMAGE_FORMAT_BGR));
    // BGR takes three bytes per pixel: 8 * 4 * 3 = 96.
    EXPECT_EQ(texture->GetSize(), 96u);
    // The write changes the cached data and marks it dirty; Update then clears the mark.
    texture->SetDataValue(5, 200);
    EXPECT_TRUE(texture->GetCacheDirty());
    texture->Update();
    EXPECT_FALSE(texture->GetCacheDirty());
    EXPECT_TRUE(m_pRenderer->SetTexture(0, texture));
    // Unit 4 is one past the last, and a null texture is refused even on a valid unit.
    EXPECT_FALSE(m_pRenderer->SetTexture(4, texture));
    EXPECT_FALSE(m_pRenderer->SetTexture(0, nullptr));
    texture->Destroy();
    memory->DeleteObject(texture);

    IIndexBuffer* indices = m_pRenderer->CreateIndexBuffer();
    // Without source data the six indices read as zero.
    ASSERT_TRUE(indices->Create(6, nullptr, false));
    EXPECT_EQ(indices->GetIndex(5), 0u);
    // False here means nothing changed: the buffer already has six indices. The second
    // SetCached(true) answers false in the same way.
    EXPECT_FALSE(indices->Resize(6));
    EXPECT_TRUE(indices->SetCached(true));
    EXPECT_FALSE(indices->SetCached(true));
    indices->SetIndex(2, 7);
    EXPECT_TRUE(indices->Update());
    // Shrinking to three keeps indices 0 to 2, so the 7 written at index 2 is the last one to
    // survive.
    EXPECT_TRUE(indices->Resize(3));
    EXPECT_EQ(indices->GetIndex(2), 7u);
    indices->Destroy();
    memory->DeleteObject(indices);

    IVertexBuffer* vertices = m_pRenderer->CreateVertexBuffer();
    ASSERT_TRUE(vertices->Create(VERTEX_POSITION, 10, false));
    // Only positions were requested, but the colour stream is added to them, giving 5. Its colours
    // start as opaque white.
    EXPECT_EQ(vertices->GetFields(), 5u);
    EXPECT_EQ(vertices->GetColor(9), 0xFFFFFFFFu);
    vertices->SetPosition(3, tVector3{1, 2, 3});
    // The refused Update leaves the position stream marked dirty, so the pending write isn't
    // forgotten.
    EXPECT_FALSE(vertices->Update());
    EXPECT_TRUE(vertices->IsCacheDirty(VERTEX_POSITION));
    // Four vertices keep 0 to 3, so vertex 3 survives both this shrink and the growth back to ten,
    // while 4 to 9 are new.
    EXPECT_TRUE(vertices->Resize(4));
    tVector3 p;
    EXPECT_EQ(vertices->GetPosition(p, 3).z, 3.0f);
    EXPECT_TRUE(vertices->Resize(10));
    EXPECT_EQ(vertices->GetPosition(p, 3).y, 2.0f);
    EXPECT_EQ(vertices->GetColor(9), 0u);  // grown vertices are zero-filled
    EXPECT_EQ(vertices->GetPosition(p, 99).x, 0.0f);  // outside the buffer: nothing read
    // The clone carries the vertex data over and is a separate object, so the loop below destroys
    // and deletes both buffers.
    IVertexBuffer* copy = vertices->Clone();
    EXPECT_EQ(copy->GetPosition(p, 3).x, 1.0f);
    for (IVertexBuffer* buffer : {vertices, copy}) {
        buffer->Destroy();
        memory->DeleteObject(buffer);
    }
}

}  // namespace
