/*
 * Checks the render state records as plain values: their defaults, setters, getters, comparison,
 * copying and type ids. The equality tests build a list of Mutation entries with the MUTATE macros
 * and hand it to CheckEquality, which applies each entry to a fresh copy of a default record. The
 * macros name the record through a local alias called State, so that alias has to be declared
 * before they are used. A mutation has to produce a value that differs from the default, or the
 * check that the record changed fails. The tests of the defaults therefore also tell which values
 * a mutation may not use.
 */
#include "RenderStates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

// One change to a record of type T. The field name is there for the failure messages, since the
// loop in CheckEquality is shared by the whole list and a bare failure would not tell which field
// was at fault.
template <class T>
struct Mutation {
    // Points at the string literal made by the macro's #Field, so it outlives the list and needs
    // no copy.
    const char* field;
    std::function<void(T&)> apply;
};

// Sets one field through its setter, reads it back through its getter.
#define MUTATE(Field, value)                                               \
    {                                                                      \
        #Field, [](State& s) {                                             \
            s.Set##Field(value);                                           \
            EXPECT_EQ(s.Get##Field(), decltype(s.Get##Field())(value));    \
        }                                                                  \
    }

// Adds to the current green channel instead of setting a fixed colour, so the result differs from
// the default whatever that is: a default green of 0.2 becomes 0.7. The comparison after the
// setter takes in the other three channels too, so a setter that disturbs them fails.
#define MUTATE_COLOR(Field)                                                \
    {                                                                      \
        #Field, [](State& s) {                                             \
            tColorf c = s.Get##Field();                                    \
            c.g += 0.5f;                                                   \
            s.Set##Field(c);                                               \
            EXPECT_EQ(s.Get##Field(), c);                                  \
        }                                                                  \
    }

// The same idea for vectors, moving z by 2. The step also works for defaults on either side of
// zero: the light's direction goes from z = -1 to 1, and its position from 1 to 3.
#define MUTATE_VECTOR(Field)                                               \
    {                                                                      \
        #Field, [](State& s) {                                             \
            tVector3 v = s.Get##Field();                                   \
            v.z += 2.0f;                                                   \
            s.Set##Field(v);                                               \
            EXPECT_EQ(s.Get##Field(), v);                                  \
        }                                                                  \
    }

// A record equals its copy and its assigned copy; after any single field changes
// it no longer equals the original, and copying carries the change.
template <class T>
void CheckEquality(const std::vector<Mutation<T>>& mutations)
{
    // The reference for the whole run. It is const, so this also requires the comparison operators
    // to accept const records.
    const T original;
    T assigned;
    assigned = original;
    // Copy construction and assignment are checked apart, because either one could miss a field
    // that the other carries.
    EXPECT_TRUE(T(original) == original);
    EXPECT_TRUE(assigned == original);
    // Both operators are tried on an equal pair, here and just above, and on unequal pairs in the
    // loop, so an operator that gives a constant answer cannot pass.
    EXPECT_FALSE(assigned != original);
    for (const Mutation<T>& mutation : mutations) {
        // Starts each round from the defaults, so exactly one field differs and a failure points
        // to that field. Carrying changes over from round to round would hide a field that the
        // comparison leaves out.
        T changed(original);
        mutation.apply(changed);
        EXPECT_TRUE(changed != original) << mutation.field;
        EXPECT_FALSE(changed == original) << mutation.field;
        // The copy is compared with the changed record, not with the original. A copy constructor
        // that skips the field would leave its default in place and fail here.
        T copy(changed);
        EXPECT_TRUE(copy == changed) << mutation.field;
        assigned = changed;
        EXPECT_TRUE(assigned == changed) << mutation.field;
        // Puts the defaults back, so the next change is again assigned over a default record.
        assigned = original;
    }
}

// Calls GetType through the base class on purpose. CLightState has a GetType of its own that
// returns the kind of light, and a direct call on a light would return that instead of the
// record's type id.
int TypeId(const IRenderState& state)
{
    return state.GetType();
}

// The listed numbers are fixed values that a renumbering would break. Each id is also checked
// against those before it, the ones without a fixed value included.
TEST(RenderStateRecords, TypeIdsAreFixedAndDistinct)
{
    // -1: any fixed value serves, as long as it is not shared.
    const std::vector<std::pair<int, int>> ids = {
        {TypeId(CAlphaState()), 0},     {TypeId(CCullState()), 1},
        {TypeId(CDepthState()), 2},     {TypeId(CFillState()), 4},
        {TypeId(CShadeState()), 5},     {TypeId(CStencilState()), 10},
        {TypeId(CTextureState()), 12},  {TypeId(CTextureCombineState()), 13},
        {TypeId(CLightState()), -1},    {TypeId(CLightingState()), -1},
        {TypeId(CMaterialState()), -1}, {TypeId(CPointSpriteState()), -1},
    };
    // Ids met so far. Inserting one that is already present returns false in the second member,
    // which is how a repeated id is found.
    std::set<int> seen;
    for (const auto& [id, expected] : ids) {
        // Entries marked -1 skip this comparison but still go through the check for repeats below.
        if (expected >= 0) {
            EXPECT_EQ(id, expected);
        }
        EXPECT_TRUE(seen.insert(id).second) << "type id " << id << " used twice";
    }
}

// Blending is off while the alpha test is on, so the two switches have opposite defaults and a
// mix-up between them would show.
TEST(RenderStateRecords, DefaultAlphaStatePassesEveryFragmentWithoutBlending)
{
    const CAlphaState s;
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_TRUE(s.GetTest());
    EXPECT_EQ(s.GetFunction(), 0);
    EXPECT_EQ(s.GetRef(), 0);
    EXPECT_EQ(s.GetSrcCoeff(), 2);
    EXPECT_EQ(s.GetDestCoeff(), 4);
}

// Depth writing and the depth test are separate switches with opposite defaults here, so neither
// can be worked out from the other.
TEST(RenderStateRecords, DefaultDepthStateWritesDepthWithTheTestOff)
{
    const CDepthState s;
    EXPECT_EQ(s.GetCompare(), 4u);
    EXPECT_TRUE(s.GetZWrite());
    EXPECT_FALSE(s.GetDepthTest());
}

// The mask starts with its 32 bits set. The three operations start at the same value, so this test
// cannot tell them apart; the equality test gives each a different one.
TEST(RenderStateRecords, DefaultStencilStateAlwaysPassesAndKeepsTheBuffer)
{
    const CStencilState s;
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_TRUE(s.GetColorEnabled());
    EXPECT_EQ(s.GetComparrison(), 7u);
    EXPECT_EQ(s.GetRef(), 0u);
    EXPECT_EQ(s.GetMask(), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetFailOp(), 0u);
    EXPECT_EQ(s.GetZFailOp(), 0u);
    EXPECT_EQ(s.GetZPassOp(), 0u);
}

// The records with one or two fields share a test. The extra parentheses around the colour keep
// the commas in its braces from being read as further macro arguments.
TEST(RenderStateRecords, SmallRecordsDefaults)
{
    EXPECT_EQ(CCullState().GetCullMode(), 0);
    EXPECT_EQ(CFillState().GetMode(), 0u);
    EXPECT_EQ(CShadeState().GetMode(), 1u);
    const CLightingState lighting;
    EXPECT_FALSE(lighting.GetEnabled());
    EXPECT_EQ(lighting.GetAmbient(), (tColorf{0.2f, 0.2f, 0.2f, 1.0f}));
}

TEST(RenderStateRecords, TextureStatesDefaults)
{
    const CTextureState t;
    // The expected and actual arrays are matched by position, so a field added to one needs its
    // value at the same place in the other, and the loop bound has to grow with them.
    const unsigned textureExpected[] = {0, 1, 5, 1, 1, 2, 0, 0};
    const unsigned textureActual[] = {t.GetTextureUnit(), t.GetFilter(),     t.GetMipFilter(), t.GetCoordModeU(),
                                      t.GetCoordModeV(),  t.GetApplyMode(),  t.GetTexGen(),    t.GetBorderColor()};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(textureActual[i], textureExpected[i]) << "field " << i;

    const CTextureCombineState c;
    EXPECT_EQ(c.GetBlendColor(), (tColorf{0.0f, 0.0f, 0.0f, 0.0f}));
    // Seventeen values in the same order as the getters below. Index 4, for example, is GetSrc1RGB
    // and expects 3. The blend colour is checked separately above because it is not an unsigned
    // value.
    const unsigned combineExpected[] = {0, 1, 1, 0, 3, 2, 0, 3, 2, 0, 0, 2, 2, 2, 2, 0, 0};
    const unsigned combineActual[] = {c.GetTextureUnit(), c.GetFuncRGB(),   c.GetFuncAlpha(), c.GetSrc0RGB(),
                                      c.GetSrc1RGB(),     c.GetSrc2RGB(),   c.GetSrc0Alpha(), c.GetSrc1Alpha(),
                                      c.GetSrc2Alpha(),   c.GetOp0RGB(),    c.GetOp1RGB(),    c.GetOp2RGB(),
                                      c.GetOp0Alpha(),    c.GetOp1Alpha(),  c.GetOp2Alpha(),  c.GetScaleRGB(),
                                      c.GetScaleAlpha()};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(combineActual[i], combineExpected[i]) << "field " << i;
}

// Floats are compared exactly. That works because the defaults are stored and read back without
// arithmetic, so they have to be the same float constants as here.
TEST(RenderStateRecords, LightingRecordsDefaults)
{
    const CMaterialState m;
    EXPECT_EQ(m.GetAmbient(), (tColorf{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(m.GetDiffuse(), (tColorf{0.8f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ(m.GetSpecular(), (tColorf{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.GetEmissive(), (tColorf{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.GetShininess(), 0);

    const CPointSpriteState p;
    EXPECT_FALSE(p.GetEnabled());
    EXPECT_EQ(p.GetCurrSize(), 1.0f);
    EXPECT_EQ(p.GetSizeMin(), 0.0f);
    EXPECT_EQ(p.GetSizeMax(), 0.0f);
    EXPECT_EQ(p.GetFade(), 0.0f);
    EXPECT_EQ(p.GetAttenuation(), tVector3{});

    // This is a plain CLightState, so GetType below gives the kind of light, not the record's type
    // id.
    const CLightState l;
    const tColorf black{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(l.GetType(), 1u);
    EXPECT_EQ(l.GetDiffuse(), black);
    EXPECT_EQ(l.GetSpecular(), black);
    EXPECT_EQ(l.GetAmbient(), black);
    EXPECT_EQ(l.GetPosition(), (tVector3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(l.GetDirection(), (tVector3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(l.GetFalloff(), 0.0f);
    EXPECT_EQ(l.GetConstantAttenuation(), 1.0f);
    EXPECT_EQ(l.GetLinearAttenuation(), 0.0f);
    EXPECT_EQ(l.GetQuadraticAttenuation(), 0.0f);
    EXPECT_EQ(l.GetTheta(), 3.14f);
    EXPECT_EQ(l.GetPhi(), 0.0f);
    EXPECT_FALSE(l.GetEnabled());
}

// Sets the kind of light to 0, the type id of the alpha record, and checks that the light's own
// type id stays put. If the two shared storage, a light could be taken for another record after a
// call to SetType.
TEST(RenderStateRecords, LightKindIsNotTheRecordTypeId)
{
    CLightState l;
    EXPECT_EQ(l.GetType(), 1u);
    l.SetType(TypeId(CAlphaState()));
    EXPECT_EQ(TypeId(l), RENDERSTATE_LIGHT);
    EXPECT_NE(TypeId(l), TypeId(CAlphaState()));
}

// A colour can be given as a struct or as four floats, and for the lighting record also as a float
// array. Each form fills its own record with the same numbers, so a channel swapped in one form
// makes the records unequal.
TEST(RenderStateRecords, ColourAndVectorSetterFormsAgree)
{
    CMaterialState a, b;
    a.SetSpecular(tColorf{0.1f, 0.2f, 0.3f, 0.4f});
    b.SetSpecular(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(a == b);

    CLightingState l1, l2, l3;
    // The array is read in the order red, green, blue, alpha, matching the struct beside it.
    const float rgba[] = {0.5f, 0.6f, 0.7f, 0.8f};
    l1.SetAmbient(tColorf{0.5f, 0.6f, 0.7f, 0.8f});
    l2.SetAmbient(0.5f, 0.6f, 0.7f, 0.8f);
    l3.SetAmbient(rgba);
    EXPECT_TRUE(l1 == l2);
    EXPECT_TRUE(l1 == l3);

    CPointSpriteState p1, p2;
    p1.SetAttenuation(tVector3{1.0f, 0.5f, 0.25f});
    p2.SetAttenuation(1.0f, 0.5f, 0.25f);
    EXPECT_TRUE(p1 == p2);
}

// Changes one channel per round. In round 2, blue goes from 0.3 to 0.55 while the rest stay equal,
// so a comparison that leaves blue out would call the two colours the same.
TEST(RenderStateRecords, ColoursDifferInAnySingleChannel)
{
    const tColorf base{0.1f, 0.2f, 0.3f, 0.4f};
    for (int channel = 0; channel < 4; ++channel) {
        tColorf other = base;
        // These pointers lead into this round's copy, so the write below changes that copy and
        // leaves the base alone.
        float* channels[] = {&other.r, &other.g, &other.b, &other.a};
        *channels[channel] += 0.25f;
        EXPECT_TRUE(other != base) << "channel " << channel;
        EXPECT_FALSE(other == base) << "channel " << channel;
    }
}

// Each value is picked to differ from the default: the switch goes on, the test goes off, and the
// reference goes from 0 to 128.
TEST(RenderStateEquality, AlphaState)
{
    using State = CAlphaState;
    CheckEquality<State>({MUTATE(Enabled, true), MUTATE(Test, false), MUTATE(Function, 5), MUTATE(Ref, 128),
                          MUTATE(SrcCoeff, 0), MUTATE(DestCoeff, 1)});
}

// Each block declares its own State alias, because the macros take the record type from that name
// and one scope can hold only one such alias.
TEST(RenderStateEquality, CullFillAndShadeStates)
{
    {
        using State = CCullState;
        // With a single field there is one round, which still covers comparison, copying and
        // assignment.
        CheckEquality<State>({MUTATE(CullMode, 2)});
    }
    {
        using State = CFillState;
        CheckEquality<State>({MUTATE(Mode, 1u)});
    }
    {
        using State = CShadeState;
        CheckEquality<State>({MUTATE(Mode, 0u)});
    }
}

// The write flag starts on and the test flag starts off, so the two changes go in opposite
// directions.
TEST(RenderStateEquality, DepthState)
{
    using State = CDepthState;
    CheckEquality<State>({MUTATE(Compare, 6u), MUTATE(ZWrite, false), MUTATE(DepthTest, true)});
}

// The three operations get 2, 3 and 4, and the mask drops from 32 set bits to the lowest seven.
// Setting Mask to its default of 0xFFFFFFFF would fail, since the record would not change.
TEST(RenderStateEquality, StencilState)
{
    using State = CStencilState;
    CheckEquality<State>({MUTATE(Enabled, true), MUTATE(ColorEnabled, false), MUTATE(Comparrison, 3u),
                          MUTATE(Ref, 1u), MUTATE(Mask, 0x7Fu), MUTATE(FailOp, 2u), MUTATE(ZFailOp, 3u),
                          MUTATE(ZPassOp, 4u)});
}

// Some fields are set to 0 here because their default is 1, such as Filter and CoordModeV. A zero
// is a real change for those.
TEST(RenderStateEquality, TextureState)
{
    using State = CTextureState;
    CheckEquality<State>({MUTATE(TextureUnit, 1u), MUTATE(Filter, 0u), MUTATE(MipFilter, 2u),
                          MUTATE(CoordModeU, 3u), MUTATE(CoordModeV, 0u), MUTATE(ApplyMode, 5u), MUTATE(TexGen, 1u),
                          MUTATE(BorderColor, 0xFF00FF00u)});
}

// Covers the 17 unsigned fields and the blend colour. The fields come in groups with similar
// names, so a comparison that checks Op1RGB twice and Op2RGB never is easy to write; changing one
// field at a time exposes it.
TEST(RenderStateEquality, TextureCombineState)
{
    using State = CTextureCombineState;
    CheckEquality<State>({MUTATE(TextureUnit, 2u), MUTATE_COLOR(BlendColor), MUTATE(FuncRGB, 5u),
                          MUTATE(FuncAlpha, 2u),   MUTATE(Src0RGB, 1u),      MUTATE(Src1RGB, 0u),
                          MUTATE(Src2RGB, 3u),     MUTATE(Src0Alpha, 2u),    MUTATE(Src1Alpha, 1u),
                          MUTATE(Src2Alpha, 0u),   MUTATE(Op0RGB, 1u),       MUTATE(Op1RGB, 3u),
                          MUTATE(Op2RGB, 0u),      MUTATE(Op0Alpha, 3u),     MUTATE(Op1Alpha, 1u),
                          MUTATE(Op2Alpha, 0u),    MUTATE(ScaleRGB, 1u),     MUTATE(ScaleAlpha, 2u)});
}

// The colours use the relative macro because their defaults differ: ambient green goes from 0.2 to
// 0.7, and specular green from 0 to 0.5.
TEST(RenderStateEquality, LightingAndMaterialStates)
{
    {
        using State = CLightingState;
        CheckEquality<State>({MUTATE(Enabled, true), MUTATE_COLOR(Ambient)});
    }
    {
        using State = CMaterialState;
        CheckEquality<State>({MUTATE_COLOR(Ambient), MUTATE_COLOR(Diffuse), MUTATE_COLOR(Specular),
                              MUTATE_COLOR(Emissive), MUTATE(Shininess, 32)});
    }
}

// The floats are stored and read back unchanged, so exact comparison holds here too. The
// attenuation's z goes from 0 to 2.
TEST(RenderStateEquality, PointSpriteState)
{
    using State = CPointSpriteState;
    CheckEquality<State>({MUTATE(Enabled, true), MUTATE(CurrSize, 4.0f), MUTATE(SizeMin, 1.0f),
                          MUTATE(SizeMax, 64.0f), MUTATE(Fade, 0.5f), MUTATE_VECTOR(Attenuation)});
}

// Type here is the kind of light, changed from 1 to 2. It has to count in the comparison even
// though it does not alter the record's type id.
TEST(RenderStateEquality, LightState)
{
    using State = CLightState;
    CheckEquality<State>({MUTATE(Type, 2u), MUTATE_COLOR(Diffuse), MUTATE_COLOR(Specular), MUTATE_COLOR(Ambient),
                          MUTATE_VECTOR(Position), MUTATE_VECTOR(Direction), MUTATE(Falloff, 1.0f),
                          MUTATE(ConstantAttenuation, 0.5f), MUTATE(LinearAttenuation, 0.1f),
                          MUTATE(QuadraticAttenuation, 0.01f), MUTATE(Theta, 1.0f), MUTATE(Phi, 0.5f),
                          MUTATE(Enabled, true)});
}

}  // namespace
