// Every value of every render-state field as the OpenGL back end hands it to the driver,
// read back from the driver itself. Each table walks a field's values in order, so an
// entry after a value that must change nothing expects the state of the entry before.

#include "CRendererFactory.h"
#include "IPainter.h"
#include "ITexture.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <GL/gl.h>
#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// One row of a table: the value handed to a state's setter and the number that the table's read
// function must then return. That number is an OpenGL constant in many rows, but also a plain one,
// such as 0 for culling switched off or 4 for a combiner scale.
struct tMapping {
    unsigned value;
    GLint expected;
};

// Asks the current context for one integer. OpenGL writes as many numbers as the name has, so a
// name with several, such as GL_VIEWPORT or GL_POLYGON_MODE, must not come through here and is
// read into an array instead. If the driver refuses the name, the result stays 0.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Texture environments belong to a texture unit, and OpenGL answers for the active one. The result
// therefore depends on the unit that the last renderer call or glActiveTexture left active.
GLint TexEnv(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

// Filters and wrap modes belong to the texture object, so this reads the texture bound to
// GL_TEXTURE_2D on the active unit. Both the binding and the active unit have to be right before
// the call.
GLint TexParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Compares four floats, so got must point to at least four; light positions go through it as well
// as colours. The tolerance of 0.0001 allows for float rounding but is far below one step of a
// colour byte, 1 / 255 or about 0.0039, so a byte that is off by one still fails.
void ExpectColor(const GLfloat* got, float r, float g, float b, float a, const char* what)
{
    EXPECT_NEAR(got[0], r, 1e-4f) << what;
    EXPECT_NEAR(got[1], g, 1e-4f) << what;
    EXPECT_NEAR(got[2], b, 1e-4f) << what;
    EXPECT_NEAR(got[3], a, 1e-4f) << what;
}

// Sets a value, reads the driver and goes on to the next row without any reset between them, so
// the order of the rows is part of what is tested. The return value of the renderer's set call is
// dropped; the read alone decides.
void ExpectTable(const char* field, const std::vector<tMapping>& table, const std::function<void(unsigned)>& set,
                 const std::function<GLint()>& read)
{
    for (const tMapping& entry : table) {
        set(entry.value);
        // EXPECT rather than ASSERT: a wrong row is reported with its field and value, and the
        // rows after it still run.
        EXPECT_EQ(read(), entry.expected) << field << " = " << entry.value;
    }
}

// Google Test builds a new fixture object for each test, so a renderer is opened and closed around
// each one and both pointers start as null. The tests ask the driver for its state and look at no
// pixels, which is why a tiny view is enough.
class FrescoStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(16, 16);
        ASSERT_NE(m_pRenderer, nullptr);
    }

    // The texture goes before the renderer that made it, while that renderer is still open. Giving
    // it up takes two steps: Destroy on the object itself, then DeleteObject for its memory.
    void TearDown() override
    {
        if (m_pTexture != nullptr) {
            m_pTexture->Destroy();
            CMemManager::GetInstance()->DeleteObject(m_pTexture);
        }
        // Closes whatever renderer the pointer holds now, which need not be the one from SetUp:
        // ARefusedModeChangeKeepsTheTargetsSize closes that one itself and stores its own here.
        CloseTestRenderer(m_pRenderer);
    }

    IPainter* m_pRenderer = nullptr;
    // Stays null in tests that make no texture. A test stores its texture here before the first
    // ASSERT on it, so TearDown still frees it when that ASSERT ends the test early.
    ITexture* m_pTexture = nullptr;
};

TEST_F(FrescoStates, AlphaTestAndBlendFactorsFollowTheirVocabularies)
{
    // A copy of the renderer's current record. The tables change one field at a time in this copy
    // and send the whole record, so each table runs with the last values of the tables before it.
    CAlphaState alpha = *m_pRenderer->GetAlphaState();
    // These two checks pin the state a new renderer starts with: alpha test on, blending off. The
    // block at the end of the test turns both round, so neither can pass there by being left
    // alone.
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ExpectTable("Function",
                {{0, GL_ALWAYS}, {1, GL_NEVER}, {2, GL_LESS}, {3, GL_LEQUAL}, {4, GL_GREATER}, {5, GL_GEQUAL},
                 {6, GL_EQUAL}, {7, GL_NOTEQUAL}},
                [&](unsigned v) { alpha.SetFunction(uint8_t(v)), m_pRenderer->SetAlphaState(alpha, true); },
                [] { return Integer(GL_ALPHA_TEST_FUNC); });
    // One table for both factors, since source and destination have to translate the numbers
    // alike. Blending is still off while the tables run, so the factors must reach the driver even
    // when they have no effect yet.
    const std::vector<tMapping> factors = {
        {0, GL_ONE},       {1, GL_ZERO},      {2, GL_SRC_ALPHA},           {3, GL_SRC_COLOR},
        {4, GL_ONE_MINUS_SRC_ALPHA},          {5, GL_ONE_MINUS_SRC_COLOR}, {6, GL_DST_ALPHA},
        {7, GL_DST_COLOR}, {8, GL_ONE_MINUS_DST_ALPHA},                    {9, GL_ONE_MINUS_DST_COLOR}};
    ExpectTable("SrcCoeff", factors,
                [&](unsigned v) { alpha.SetSrcCoeff(uint8_t(v)), m_pRenderer->SetAlphaState(alpha, true); },
                [] { return Integer(GL_BLEND_SRC); });
    ExpectTable("DestCoeff", factors,
                [&](unsigned v) { alpha.SetDestCoeff(uint8_t(v)), m_pRenderer->SetAlphaState(alpha, true); },
                [] { return Integer(GL_BLEND_DST); });

    alpha.SetEnabled(true);
    alpha.SetTest(false);
    // The reference is given on a scale of 0 to 255 and OpenGL holds it as a fraction: 51 / 255 =
    // 0.2.
    alpha.SetRef(51);
    // The tables pass true as the last argument, the single sets false. With false, a record equal
    // to the current one is skipped and the call returns false, so this ASSERT also shows that the
    // renderer saw a change.
    ASSERT_TRUE(m_pRenderer->SetAlphaState(alpha, false));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLfloat ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_NEAR(ref, 0.2f, 1e-4f);
}

// Unknown values must leave the driver as it was. Each of the four fields therefore has an unknown
// value right after a known one: Compare 8 and 0xFFFFFFFF follow 7 and still expect GL_GEQUAL.
TEST_F(FrescoStates, DepthCullFillAndShadeKeepTheirStateForUnknownValues)
{
    CDepthState depth = *m_pRenderer->GetDepthState();
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    ExpectTable("Compare",
                {{0, GL_NEVER}, {1, GL_ALWAYS}, {2, GL_EQUAL}, {3, GL_NOTEQUAL}, {4, GL_LESS}, {5, GL_LEQUAL},
                 {6, GL_GREATER}, {7, GL_GEQUAL}, {8, GL_GEQUAL}, {0xFFFFFFFF, GL_GEQUAL}},
                [&](unsigned v) { depth.SetCompare(v), m_pRenderer->SetDepthState(depth, true); },
                [] { return Integer(GL_DEPTH_FUNC); });
    depth.SetDepthTest(true);
    depth.SetZWrite(false);
    ASSERT_TRUE(m_pRenderer->SetDepthState(depth, false));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);

    CCullState cull = *m_pRenderer->GetCullState();
    // Mode 9 is tried twice, because culling has two parts that could change. After 1 it must keep
    // culling on with GL_CW as the front, and after 2 it must keep culling off. The reader folds
    // both parts into one number, 0 for off and the winding otherwise; neither winding constant is
    // 0.
    ExpectTable("CullMode", {{2, 0}, {0, GL_CCW}, {1, GL_CW}, {9, GL_CW}, {2, 0}, {9, 0}},
                [&](unsigned v) { cull.SetCullMode(uint8_t(v)), m_pRenderer->SetCullState(cull, true); },
                [] { return glIsEnabled(GL_CULL_FACE) ? Integer(GL_FRONT_FACE) : 0; });
    // The modes differ in which winding counts as the front, not in which side is culled. OpenGL
    // answers this query even now, with culling switched off.
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);

    CFillState fill = *m_pRenderer->GetFillState();
    ExpectTable("Fill Mode", {{1, GL_LINE}, {2, GL_LINE}, {0, GL_FILL}, {5, GL_FILL}},
                [&](unsigned v) { fill.SetMode(v), m_pRenderer->SetFillState(fill, true); },
                [] {
                    // GL_POLYGON_MODE returns two numbers, one for front faces and one for back
                    // faces. If they differ the reader returns -1, which no row expects, so a mode
                    // set for one side alone fails.
                    GLint modes[2] = {0, 0};
                    glGetIntegerv(GL_POLYGON_MODE, modes);
                    return modes[0] == modes[1] ? modes[0] : -1;
                });

    CShadeState shade = *m_pRenderer->GetShadeState();
    // 2 comes after flat and 3 after smooth. With one unknown value after each known mode, a
    // fallback to a fixed mode would fail at one of the two.
    ExpectTable("Shade Mode", {{0, GL_FLAT}, {2, GL_FLAT}, {1, GL_SMOOTH}, {3, GL_SMOOTH}},
                [&](unsigned v) { shade.SetMode(v), m_pRenderer->SetShadeState(shade, true); },
                [] { return Integer(GL_SHADE_MODEL); });
}

// Unlike the depth comparison, an unknown value here has a result of its own: GL_ALWAYS for the
// comparison and GL_KEEP for the operations.
TEST_F(FrescoStates, StencilComparisonsAndOperationsFallBackToAlwaysAndKeep)
{
    CStencilState stencil = *m_pRenderer->GetStencilState();
    // The 0 before 8 and before 100 is there on purpose. Straight after 7 the driver already holds
    // GL_ALWAYS, so an unknown value that changed nothing would pass too; after GL_NEVER only a
    // real fallback does.
    ExpectTable("Comparrison",
                {{0, GL_NEVER}, {1, GL_LESS}, {2, GL_LEQUAL}, {3, GL_GREATER}, {4, GL_GEQUAL}, {5, GL_EQUAL},
                 {6, GL_NOTEQUAL}, {7, GL_ALWAYS}, {0, GL_NEVER}, {8, GL_ALWAYS}, {0, GL_NEVER}, {100, GL_ALWAYS}},
                [&](unsigned v) { stencil.SetComparrison(v), m_pRenderer->SetStencilState(stencil, true); },
                [] { return Integer(GL_STENCIL_FUNC); });
    // Shared by the three operations. The unknown 6 and 99 both follow GL_INVERT, so the expected
    // GL_KEEP has to be set anew and cannot be a leftover.
    const std::vector<tMapping> operations = {{0, GL_KEEP},    {1, GL_ZERO}, {2, GL_REPLACE}, {3, GL_INCR},
                                              {4, GL_DECR},    {5, GL_INVERT}, {6, GL_KEEP},  {5, GL_INVERT},
                                              {99, GL_KEEP}};
    ExpectTable("FailOp", operations,
                [&](unsigned v) { stencil.SetFailOp(v), m_pRenderer->SetStencilState(stencil, true); },
                [] { return Integer(GL_STENCIL_FAIL); });
    ExpectTable("ZFailOp", operations,
                [&](unsigned v) { stencil.SetZFailOp(v), m_pRenderer->SetStencilState(stencil, true); },
                [] { return Integer(GL_STENCIL_PASS_DEPTH_FAIL); });
    ExpectTable("ZPassOp", operations,
                [&](unsigned v) { stencil.SetZPassOp(v), m_pRenderer->SetStencilState(stencil, true); },
                [] { return Integer(GL_STENCIL_PASS_DEPTH_PASS); });

    stencil.SetEnabled(true);
    // Colour writing is a field of the stencil record, so a pass that fills the stencil without
    // drawing needs no other state. It reaches the driver as the colour mask, read back below.
    stencil.SetColorEnabled(false);
    stencil.SetRef(3);
    stencil.SetMask(0x0F);
    ASSERT_TRUE(m_pRenderer->SetStencilState(stencil, false));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(Integer(GL_STENCIL_REF), 3);
    EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK), 0x0F);
    // Filled with GL_TRUE so that the check for four closed channels cannot pass on values the
    // driver did not write.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(!mask[0] && !mask[1] && !mask[2] && !mask[3]);
}

// Unit 1 is used rather than 0, so a renderer that ignored the unit number would be noticed. The
// texture must be bound first, because OpenGL stores filters, wrap modes and the border colour in
// the bound texture object.
TEST_F(FrescoStates, TextureStateGoesToTheTextureBoundOnItsUnit)
{
    m_pTexture = m_pRenderer->CreateTexture();
    ASSERT_TRUE(m_pTexture->Create(4, 4, ITexture::kMipGenerate, IMAGE_FORMAT_BGRA));
    ASSERT_TRUE(m_pRenderer->SetTexture(1, m_pTexture));
    CTextureState texture = *m_pRenderer->GetTextureState(1);
    // Turns a pointer to a setter into the function that ExpectTable calls. The setter is captured
    // by value because it is a parameter that is gone once the inner lambda is returned; the
    // record is captured by reference, so the tables build on one another.
    const auto set = [&](auto setter) {
        return [&, setter](unsigned v) { (texture.*setter)(v), m_pRenderer->SetTextureState(1, texture, true); };
    };
    // An unknown filter becomes GL_LINEAR. The row {0, GL_NEAREST} before the unknown 7 tells that
    // fallback from a value left standing.
    ExpectTable("Filter", {{0, GL_NEAREST}, {1, GL_LINEAR}, {0, GL_NEAREST}, {7, GL_LINEAR}},
                set(&CTextureState::SetFilter), [] { return TexParameter(GL_TEXTURE_MAG_FILTER); });
    // The two lowest values use the base level alone, 2 to 5 choose among levels, and unknown
    // values become GL_NEAREST_MIPMAP_LINEAR. Both 6 and 42 follow a different filter, so that
    // fallback is seen to happen.
    ExpectTable("MipFilter",
                {{0, GL_NEAREST}, {1, GL_LINEAR}, {2, GL_NEAREST_MIPMAP_NEAREST}, {3, GL_NEAREST_MIPMAP_LINEAR},
                 {4, GL_LINEAR_MIPMAP_NEAREST}, {5, GL_LINEAR_MIPMAP_LINEAR}, {6, GL_NEAREST_MIPMAP_LINEAR},
                 {0, GL_NEAREST}, {42, GL_NEAREST_MIPMAP_LINEAR}},
                set(&CTextureState::SetMipFilter), [] { return TexParameter(GL_TEXTURE_MIN_FILTER); });
    // One table for both directions. Unknown wrap modes become GL_REPEAT, tried once after
    // GL_CLAMP_TO_EDGE and once after GL_CLAMP.
    const std::vector<tMapping> wraps = {{0, GL_CLAMP},         {1, GL_REPEAT}, {2, GL_CLAMP_TO_BORDER},
                                         {3, GL_CLAMP_TO_EDGE}, {4, GL_REPEAT}, {0, GL_CLAMP},
                                         {99, GL_REPEAT}};
    ExpectTable("CoordModeU", wraps, set(&CTextureState::SetCoordModeU),
                [] { return TexParameter(GL_TEXTURE_WRAP_S); });
    ExpectTable("CoordModeV", wraps, set(&CTextureState::SetCoordModeV),
                [] { return TexParameter(GL_TEXTURE_WRAP_T); });
    // This field of the record goes to the unit's environment and not to the texture, hence TexEnv
    // as the reader. Unknown values become GL_MODULATE.
    ExpectTable("ApplyMode",
                {{0, GL_REPLACE}, {1, GL_DECAL}, {2, GL_MODULATE}, {3, GL_BLEND}, {4, GL_ADD}, {5, GL_COMBINE},
                 {6, GL_MODULATE}, {0, GL_REPLACE}, {77, GL_MODULATE}},
                set(&CTextureState::SetApplyMode), [] { return TexEnv(GL_TEXTURE_ENV_MODE); });

    texture.SetBorderColor(0x80FF4020u);  // red in the low byte, alpha in the high one
    ASSERT_TRUE(m_pRenderer->SetTextureState(1, texture, false));
    GLfloat border[4] = {0, 0, 0, 0};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // 0x80FF4020 splits into red 0x20, green 0x40, blue 0xFF and alpha 0x80, or about 0.125,
    // 0.251, 1 and 0.502. No two are equal, so swapped channels fail.
    ExpectColor(border, 0x20 / 255.0f, 0x40 / 255.0f, 1.0f, 0x80 / 255.0f, "BorderColor");
    // SetTextureState leaves its unit active. The readers above query the active unit, so their
    // answers hold for unit 1 because of this.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
}

// The software rasteriser's anisotropic sampler can stall a frame for good on a
// long, thin footprint (seen in the level's minimap frames): there it stays off.
TEST_F(FrescoStates, SoftwareRendererLeavesTexturesWithoutAnisotropy)
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    // A skip leaves the test body at once, before a texture is made, and TearDown still runs.
    if (std::strstr(renderer, "llvmpipe") == nullptr)
        GTEST_SKIP() << "not the software rasteriser: " << renderer;
    m_pTexture = m_pRenderer->CreateTexture();
    ASSERT_TRUE(m_pTexture->Create(4, 4, ITexture::kMipGenerate, IMAGE_FORMAT_BGRA));
    ASSERT_TRUE(m_pRenderer->SetTexture(0, m_pTexture));
    ASSERT_TRUE(m_pRenderer->SetTextureState(0, *m_pRenderer->GetTextureState(0), true));
    // Starts at 0, which is not the expected value: if the driver did not know the query, the
    // number would stay 0 and the test would fail. 1 is OpenGL's own default and means no
    // anisotropic filtering.
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, 1.0f);
}

TEST_F(FrescoStates, CombineStateFallsBackPerSourceAndOperandSlot)
{
    CTextureCombineState combine = *m_pRenderer->GetTextureCombineState(2);
    const auto set = [&](auto setter) {
        return [&, setter](unsigned v) {
            (combine.*setter)(v), m_pRenderer->SetTextureCombineState(2, combine, true);
        };
    };
    // Makes a reader for one environment name. The name is copied into the inner lambda, since the
    // parameter ends with the call. The read goes to the active unit, so the set before it must
    // have left unit 2 active.
    const auto env = [](GLenum name) { return [name] { return TexEnv(name); }; };
    // Unknown functions become GL_MODULATE. 8 follows a dot product and 1000 follows GL_REPLACE,
    // so neither can pass by keeping the function before it.
    const std::vector<tMapping> functions = {{0, GL_REPLACE}, {1, GL_MODULATE}, {2, GL_ADD},
                                             {3, GL_ADD_SIGNED}, {4, GL_SUBTRACT}, {5, GL_INTERPOLATE},
                                             {6, GL_DOT3_RGB}, {7, GL_DOT3_RGBA}, {8, GL_MODULATE},
                                             {0, GL_REPLACE}, {1000, GL_MODULATE}};
    ExpectTable("FuncRGB", functions, set(&CTextureCombineState::SetFuncRGB), env(GL_COMBINE_RGB));
    // The alpha combiner has no dot products.
    ExpectTable("FuncAlpha",
                {{0, GL_REPLACE}, {1, GL_MODULATE}, {2, GL_ADD}, {3, GL_ADD_SIGNED}, {4, GL_SUBTRACT},
                 {5, GL_INTERPOLATE}, {8, GL_MODULATE}, {0, GL_REPLACE}, {1000, GL_MODULATE}},
                set(&CTextureCombineState::SetFuncAlpha), env(GL_COMBINE_ALPHA));

    // The fallback depends on the argument's slot: texture, previous and constant for slots 0, 1
    // and 2. These are the sources OpenGL itself starts with, and the operands in the next array
    // are its starting ones too.
    const GLint fallbackSource[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    const GLint fallbackOperandRGB[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    using Setter = void (CTextureCombineState::*)(uint32_t);
    // The setter arrays and the name arrays below run in parallel: one slot number picks a setter
    // and the query that must show its effect. A changed order in one of them has to be made in
    // its partner as well.
    const Setter sourceRGB[3] = {&CTextureCombineState::SetSrc0RGB, &CTextureCombineState::SetSrc1RGB,
                                 &CTextureCombineState::SetSrc2RGB};
    const Setter sourceAlpha[3] = {&CTextureCombineState::SetSrc0Alpha, &CTextureCombineState::SetSrc1Alpha,
                                   &CTextureCombineState::SetSrc2Alpha};
    const Setter operandRGB[3] = {&CTextureCombineState::SetOp0RGB, &CTextureCombineState::SetOp1RGB,
                                  &CTextureCombineState::SetOp2RGB};
    const Setter operandAlpha[3] = {&CTextureCombineState::SetOp0Alpha, &CTextureCombineState::SetOp1Alpha,
                                    &CTextureCombineState::SetOp2Alpha};
    const GLenum sourceRGBName[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    const GLenum sourceAlphaName[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    const GLenum operandRGBName[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    const GLenum operandAlphaName[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    for (int slot = 0; slot < 3; ++slot) {
        // The field names are the same in each round, so the slot number is added to the failure
        // messages.
        SCOPED_TRACE(slot);
        // GL_PRIMARY_COLOR is no slot's fallback, so it stands before each unknown value. In slot
        // 0, for example, 4 must change it to GL_TEXTURE, and in slot 1 to GL_PREVIOUS.
        const std::vector<tMapping> sources = {{0, GL_TEXTURE},  {1, GL_PRIMARY_COLOR},  {2, GL_CONSTANT},
                                               {3, GL_PREVIOUS}, {1, GL_PRIMARY_COLOR}, {4, fallbackSource[slot]},
                                               {1, GL_PRIMARY_COLOR}, {50, fallbackSource[slot]}};
        ExpectTable("Src RGB", sources, set(sourceRGB[slot]), env(sourceRGBName[slot]));
        ExpectTable("Src Alpha", sources, set(sourceAlpha[slot]), env(sourceAlphaName[slot]));
        ExpectTable("Op RGB",
                    {{0, GL_SRC_COLOR}, {1, GL_ONE_MINUS_SRC_COLOR}, {2, GL_SRC_ALPHA}, {3, GL_ONE_MINUS_SRC_ALPHA},
                     {1, GL_ONE_MINUS_SRC_COLOR}, {4, fallbackOperandRGB[slot]}, {1, GL_ONE_MINUS_SRC_COLOR},
                     {9, fallbackOperandRGB[slot]}},
                    set(operandRGB[slot]), env(operandRGBName[slot]));
        // 0 and 1 are left out because they stand for colour operands, which OpenGL does not
        // accept for alpha. Unknown values become GL_SRC_ALPHA in all three slots.
        ExpectTable("Op Alpha",
                    {{2, GL_SRC_ALPHA}, {3, GL_ONE_MINUS_SRC_ALPHA}, {4, GL_SRC_ALPHA}, {3, GL_ONE_MINUS_SRC_ALPHA},
                     {9, GL_SRC_ALPHA}},
                    set(operandAlpha[slot]), env(operandAlphaName[slot]));
    }

    const auto scale = [](GLenum name) {
        return [name] {
            GLfloat value = 0;
            glGetTexEnvfv(GL_TEXTURE_ENV, name, &value);
            // The driver answers in floats. The scales 1, 2 and 4 are exact as floats, so the cast
            // to an integer loses nothing.
            return static_cast<GLint>(value);
        };
    };
    // The field is an index and not the factor: 0, 1 and 2 give 1, 2 and 4, the three factors
    // OpenGL accepts. Unknown values give 1, each time after a 4.
    const std::vector<tMapping> scales = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {2, 4}, {0xFFFF, 1}};
    ExpectTable("ScaleRGB", scales, set(&CTextureCombineState::SetScaleRGB), scale(GL_RGB_SCALE));
    ExpectTable("ScaleAlpha", scales, set(&CTextureCombineState::SetScaleAlpha), scale(GL_ALPHA_SCALE));

    combine.SetBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
    ASSERT_TRUE(m_pRenderer->SetTextureCombineState(2, combine, false));
    GLfloat color[4] = {0, 0, 0, 0};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    ExpectColor(color, 0.25f, 0.5f, 0.75f, 1.0f, "BlendColor");
}

TEST_F(FrescoStates, LightTypesSetTheirOwnPositionAttenuationAndSpotCutOff)
{
    // Starts from a default record instead of a copy of the current one. The one record then goes
    // through four types, and fields that a type does not use keep their values in it.
    CLightState light;
    light.SetDiffuse(0.5f, 0.25f, 0.125f, 1.0f);
    light.SetAmbient(0.1f, 0.2f, 0.3f, 1.0f);
    light.SetSpecular(0.9f, 0.8f, 0.7f, 1.0f);
    light.SetPosition(1, 2, 3);
    light.SetDirection(0, -1, 0);
    light.SetConstantAttenuation(2);
    light.SetLinearAttenuation(0.5f);
    light.SetQuadraticAttenuation(0.25f);
    light.SetFalloff(8);
    light.SetPhi(0.5f);
    GLfloat v[4];
    // OpenGL transforms a light's position by the model-view matrix in force when it is set. No
    // view or world matrix is set in this test, so the numbers are expected back as given.
    const auto expectLight = [&](GLenum name, float a, float b, float c, float d, const char* what) {
        glGetLightfv(GL_LIGHT2, name, v);
        ExpectColor(v, a, b, c, d, what);
    };
    // Reads the three factors one by one and returns them as a vector, so that one EXPECT_EQ
    // compares them together and exactly.
    const auto attenuation = [&] {
        GLfloat k[3];
        glGetLightfv(GL_LIGHT2, GL_CONSTANT_ATTENUATION, &k[0]);
        glGetLightfv(GL_LIGHT2, GL_LINEAR_ATTENUATION, &k[1]);
        glGetLightfv(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, &k[2]);
        return std::vector<float>(k, k + 3);
    };

    light.SetType(1);
    ASSERT_TRUE(m_pRenderer->SetLightState(2, light, false));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));  // on although the record's Enabled is false
    // For type 1 the record's direction is handed over as the position with a fourth number of 0,
    // which OpenGL takes as a light infinitely far away. The record's own position 1, 2, 3 is not
    // used.
    expectLight(GL_POSITION, 0, -1, 0, 0, "directional position");
    expectLight(GL_DIFFUSE, 0.5f, 0.25f, 0.125f, 1, "diffuse");
    expectLight(GL_AMBIENT, 0.1f, 0.2f, 0.3f, 1, "ambient");
    expectLight(GL_SPECULAR, 0.9f, 0.8f, 0.7f, 1, "specular");
    // The record holds 2, 0.5 and 0.25, but a directional light must get OpenGL's neutral factors:
    // it has no distance to fade over.
    EXPECT_EQ(attenuation(), (std::vector<float>{1, 0, 0}));

    light.SetType(0);
    ASSERT_TRUE(m_pRenderer->SetLightState(2, light, false));
    expectLight(GL_POSITION, 1, 2, 3, 1, "point position");
    EXPECT_EQ(attenuation(), (std::vector<float>{2, 0.5f, 0.25f}));
    GLfloat cutOff = 0;
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutOff);
    // 180 is OpenGL's special value for a light without a cone.
    EXPECT_EQ(cutOff, 180.0f);

    light.SetType(2);
    // Moved so that the position read below cannot be the one left by the point light.
    light.SetPosition(4, 5, 6);
    ASSERT_TRUE(m_pRenderer->SetLightState(2, light, false));
    expectLight(GL_POSITION, 4, 5, 6, 1, "spot position");
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutOff);
    // Phi 0.5 has to come back between 28.65 and 28.67 degrees, a factor of about 57.32. The exact
    // factor for radians gives 28.648, just outside this range, so the conversion constant matters
    // here.
    EXPECT_NEAR(cutOff, 28.66f, 0.01f);
    GLfloat exponent = 0;
    glGetLightfv(GL_LIGHT2, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(exponent, 8.0f);
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, v);
    EXPECT_TRUE(v[0] == 0.0f && v[1] == 0.0f && v[2] == -1.0f) << "the spot direction is left at its default";

    light.SetType(5);  // colours only
    // Type 5 is none of the three known ones. The new diffuse colour shows that the record was
    // still sent, while the position must remain the spot light's 4, 5, 6.
    light.SetPosition(7, 8, 9);
    light.SetDiffuse(1, 1, 1, 1);
    ASSERT_TRUE(m_pRenderer->SetLightState(2, light, false));
    expectLight(GL_DIFFUSE, 1, 1, 1, 1, "unknown type, colours");
    expectLight(GL_POSITION, 4, 5, 6, 1, "unknown type keeps the position");
}

TEST_F(FrescoStates, LightingMaterialAndPointSpritesReachTheDriver)
{
    GLfloat v[4];
    CLightingState lighting = *m_pRenderer->GetLightingState();
    lighting.SetEnabled(true);
    lighting.SetAmbient(0.1f, 0.2f, 0.3f, 0.4f);
    ASSERT_TRUE(m_pRenderer->SetLightingState(lighting, false));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    ExpectColor(v, 0.1f, 0.2f, 0.3f, 0.4f, "global ambient");
    // Switched on directly, past the renderer, because turning lighting off must also turn this
    // off. Without the line the check below would hold from the start.
    glEnable(GL_COLOR_MATERIAL);
    lighting.SetEnabled(false);
    ASSERT_TRUE(m_pRenderer->SetLightingState(lighting, false));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));

    CMaterialState material = *m_pRenderer->GetMaterialState();
    material.SetAmbient(0.1f, 0.1f, 0.1f, 1);
    material.SetDiffuse(0.2f, 0.3f, 0.4f, 1);
    material.SetSpecular(0.5f, 0.5f, 0.5f, 1);
    material.SetEmissive(0.6f, 0.7f, 0.8f, 1);
    material.SetShininess(32);
    ASSERT_TRUE(m_pRenderer->SetMaterialState(material, false));
    // OpenGL keeps a material for each side of a face, and one record has to set both.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        glGetMaterialfv(face, GL_AMBIENT, v);
        ExpectColor(v, 0.1f, 0.1f, 0.1f, 1, "material ambient");
        glGetMaterialfv(face, GL_DIFFUSE, v);
        ExpectColor(v, 0.2f, 0.3f, 0.4f, 1, "material diffuse");
        glGetMaterialfv(face, GL_SPECULAR, v);
        ExpectColor(v, 0.5f, 0.5f, 0.5f, 1, "material specular");
        glGetMaterialfv(face, GL_EMISSION, v);
        ExpectColor(v, 0.6f, 0.7f, 0.8f, 1, "material emission");
        glGetMaterialfv(face, GL_SHININESS, v);
        EXPECT_EQ(v[0], 32.0f);
    }

    CPointSpriteState sprites = *m_pRenderer->GetPointSpriteState();
    sprites.SetEnabled(true);
    sprites.SetCurrSize(6);
    sprites.SetSizeMin(2);
    sprites.SetSizeMax(20);
    sprites.SetFade(1.5f);
    sprites.SetAttenuation(1, 0.5f, 0.25f);
    ASSERT_TRUE(m_pRenderer->SetPointSpriteState(sprites, false));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE));
    const auto single = [](GLenum name) {
        GLfloat value = 0;
        glGetFloatv(name, &value);
        return value;
    };
    EXPECT_EQ(single(GL_POINT_SIZE), 6.0f);
    EXPECT_EQ(single(GL_POINT_SIZE_MIN), 2.0f);
    EXPECT_EQ(single(GL_POINT_SIZE_MAX), 20.0f);
    EXPECT_EQ(single(GL_POINT_FADE_THRESHOLD_SIZE), 1.5f);
    glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, v);
    EXPECT_TRUE(v[0] == 1.0f && v[1] == 0.5f && v[2] == 0.25f);
    // Coordinate replacement is stored per texture unit, so the query below is about unit 0 only
    // if that unit is active.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    GLint replace = GL_FALSE;
    glGetTexEnviv(GL_POINT_SPRITE, GL_COORD_REPLACE, &replace);
    EXPECT_EQ(replace, GL_TRUE);
    sprites.SetEnabled(false);
    ASSERT_TRUE(m_pRenderer->SetPointSpriteState(sprites, false));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
}

}  // namespace

// The new window of a switch gets a new context: the states that the renderer holds as
// current must be in force there too, or a set equal to them would be skipped.
TEST_F(FrescoStates, ASwitchToFullScreenKeepsTheCurrentStatesInForce)
{
    // The values set from here on differ from those of a new context, which has the depth test and
    // lighting off and compares with GL_LESS. A context left at its defaults would fail the checks
    // after the switch.
    CDepthState depth = *m_pRenderer->GetDepthState();
    depth.SetDepthTest(true);
    depth.SetCompare(5);
    ASSERT_TRUE(m_pRenderer->SetDepthState(depth, false));
    CLightingState lighting = *m_pRenderer->GetLightingState();
    lighting.SetEnabled(true);
    ASSERT_TRUE(m_pRenderer->SetLightingState(lighting, false));
    CLightState light;
    light.SetType(0);
    light.SetPosition(1, 2, 3);
    ASSERT_TRUE(m_pRenderer->SetLightState(1, light, false));
    CTextureCombineState combine = *m_pRenderer->GetTextureCombineState(3);
    combine.SetFuncRGB(2);
    ASSERT_TRUE(m_pRenderer->SetTextureCombineState(3, combine, false));
    tMatrix4x4 projection;
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 × 4 matrix, so this is the identity halved.
    for (int i = 0; i < 16; ++i)
        projection.m[i] = (i % 5 == 0) ? 0.5f : 0.0f;
    ASSERT_TRUE(m_pRenderer->SetMatrix(MATRIX_PROJECTION, projection));
    m_pRenderer->SetClearColor(0x000000FF);

    WindowHandle window = m_pRenderer->GetHWND();
    ASSERT_TRUE(m_pRenderer->ChangeMode(window, 32, 32, false, tBufferParams()));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    GLfloat v[16];
    glGetLightfv(GL_LIGHT1, GL_POSITION, v);
    EXPECT_TRUE(v[0] == 1.0f && v[1] == 2.0f && v[2] == 3.0f && v[3] == 1.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    EXPECT_EQ(v[0], 0.5f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
    EXPECT_EQ(v[0], 1.0f);
    // TexEnv reads the active unit. The test picks unit 3 itself rather than count on the one the
    // switch leaves active.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(TexEnv(GL_COMBINE_RGB), GL_ADD);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);  // the view kept below the top
    // The same record again is refused as no change. The renderer thus still takes it for current,
    // and no later equal set would bring it into a context that lacked it.
    EXPECT_FALSE(m_pRenderer->SetLightingState(lighting, false));
}

// A second target gets a context of its own: like the window of a switch, it must start
// with what the renderer holds as current, and with the view below the top of the stack.
TEST_F(FrescoStates, ASecondTargetStartsWithTheCurrentStatesAndMatrices)
{
    CDepthState depth = *m_pRenderer->GetDepthState();
    depth.SetDepthTest(true);
    ASSERT_TRUE(m_pRenderer->SetDepthState(depth, false));
    CLightingState lighting = *m_pRenderer->GetLightingState();
    lighting.SetEnabled(true);
    ASSERT_TRUE(m_pRenderer->SetLightingState(lighting, false));
    tMatrix4x4 projection;
    MatrixScale(projection, 0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(m_pRenderer->SetMatrix(MATRIX_PROJECTION, projection));

    PYX::tWindowDesc desc;
    desc.title = "second";
    desc.width = desc.height = 16;
    WindowHandle second = PYX::CreateGameWindow(desc);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(m_pRenderer->AddTarget(second, 16, 16, tBufferParams()));
    ASSERT_TRUE(m_pRenderer->SetTarget(second));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat v[16];
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    EXPECT_EQ(v[0], 0.5f);
    // OpenGL may hold several error flags and returns one per call, so the loop empties them. The
    // check after SetMatrix then speaks of that call alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    tMatrix4x4 world;
    MatrixTranslate(world, 1, 2, 3);
    ASSERT_TRUE(m_pRenderer->SetMatrix(MATRIX_WORLD, world));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A new stack has depth one. Had the view not been kept below the top, a pop during SetMatrix
    // would have raised a stack underflow.
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    EXPECT_EQ(v[12], 1.0f);
    EXPECT_FALSE(m_pRenderer->SetLightingState(lighting, false));

    // The current target cannot be removed, so the first is selected again. The window belongs to
    // the test and is destroyed after its target is gone.
    ASSERT_TRUE(m_pRenderer->SetTarget(m_pRenderer->GetHWND()));
    EXPECT_TRUE(m_pRenderer->RemoveTarget(second));
    PYX::DestroyGameWindow(second);
}

// A refused switch or resize keeps the size that the target is drawn at.
TEST_F(FrescoStates, ARefusedModeChangeKeepsTheTargetsSize)
{
    CloseTestRenderer(m_pRenderer);
    m_pRenderer = OpenTestRenderer(320, 240);
    ASSERT_NE(m_pRenderer, nullptr);
    // Three ways to be refused: a full-screen size too large, a size of zero and a negative width.
    // The first also asks to leave the window, so GetWindowed must still be true afterwards.
    const struct {
        int width, height;
        bool windowed;
    } refused[] = {{6000, 5000, false}, {0, 0, true}, {-5, 240, true}};
    for (const auto& mode : refused) {
        WindowHandle window = m_pRenderer->GetHWND();
        EXPECT_FALSE(m_pRenderer->ChangeMode(window, mode.width, mode.height, mode.windowed, tBufferParams()))
            << mode.width << "x" << mode.height;
        // Selecting the target again before reading the viewport brings out a size that the
        // refused call might have stored for it.
        ASSERT_TRUE(m_pRenderer->SetTarget(window));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 320) << mode.width << "x" << mode.height;
        EXPECT_EQ(viewport[3], 240) << mode.width << "x" << mode.height;
        EXPECT_EQ(m_pRenderer->GetWidth(), 320);
        EXPECT_TRUE(m_pRenderer->GetWindowed());
    }
}
