/*
 * Checks the binary and XML appearance readers, and the factory that picks between them, against
 * small files written into a scratch folder. Accepted files are read back through
 * GetMeshAppearance and GetSubMeshAppearance and compared field by field. Refusals come in two
 * kinds: Create answers false when the binary reader meets a wrong magic, a wrong version or a
 * missing file, but a file that breaks a limit makes either reader throw a
 * CModelAppearanceException whose text holds the path and the reason. The XML reader differs in
 * taking a missing file as an empty appearance.
 */
#include "AppearanceTestSupport.h"
#include "CBINModelAppearance.h"
#include "CModelAppearanceException.h"
#include "CXMLModelAppearance.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void ExpectColor(const tColorf& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// An untextured sub-mesh holds null pointers, not default state objects, in the three arrays of
// each stage.
void ExpectNoStages(const CMeshAppearance::tSubMeshAppearance& sub)
{
    for (unsigned s = 0; s < CMeshAppearance::kNumStages; ++s) {
        EXPECT_EQ(sub.textures[s], nullptr);
        EXPECT_EQ(sub.textureStates[s], nullptr);
        EXPECT_EQ(sub.combineStates[s], nullptr);
    }
}

struct tFree {
    // What the factory returns goes back through CMemManager, so the smart pointer needs this
    // deleter instead of plain delete.
    void operator()(IModelAppearance* appearance) const { CMemManager::GetInstance()->DeleteObject(appearance); }
};
typedef std::unique_ptr<IModelAppearance, tFree> tAppearancePtr;

TEST(AppearanceFactory, PicksTheReaderByTheExtensionWithoutRegardToCase)
{
    // The mixed case in ".APR.BIN" and ".Xml" must not matter. The dynamic casts below tell which
    // reader was made, and would also fail on a null pointer.
    const tAppearancePtr binary(IModelAppearance::GetModelAppearance("Resources/Sword1.APR.BIN"));
    const tAppearancePtr xml(IModelAppearance::GetModelAppearance("ring.Xml"));
    EXPECT_NE(dynamic_cast<CBINModelAppearance*>(binary.get()), nullptr);
    EXPECT_NE(dynamic_cast<CXMLModelAppearance*>(xml.get()), nullptr);
    // An unknown extension and a name with no extension both give null rather than an exception,
    // so a caller has to test the result.
    EXPECT_EQ(IModelAppearance::GetModelAppearance("Wolf.x"), nullptr);
    EXPECT_EQ(IModelAppearance::GetModelAppearance("Wolf"), nullptr);
}

TEST(BinaryAppearance, ReadsMaterialsOfUntexturedSubMeshesWithoutAnyStageState)
{
    CScratchFolder folder;
    // Two meshes, stored out of order: id 1 comes first with two sub-meshes, themselves written as
    // 1 then 0, and id 0 follows with none. A reader that numbered records by their position
    // instead of by the stored id would fail the checks below.
    const std::string path = folder.Write(
        "plain.apr.bin", CAprBytes().Header(2).U32(1).U32(2).Untextured(1, 0.25f, 12).Untextured(0).U32(0).U32(0).Bytes());
    CBINModelAppearance appearance;
    ASSERT_TRUE(appearance.Create(path.c_str()));
    ASSERT_EQ(appearance.GetNumMeshAppearances(), 2u);
    const CMeshAppearance* mesh = appearance.GetMeshAppearance(1);
    EXPECT_EQ(mesh->GetID(), 1u);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 2u);
    const CMeshAppearance::tSubMeshAppearance& sub = mesh->GetSubMeshAppearance(1);
    EXPECT_EQ(sub.index, 1u);
    // The base value 0.25 sits in other channels for each colour, which pins down both the order
    // of the four colours in the record and the alpha-first order inside each colour.
    ExpectColor(sub.material.GetAmbient(), 0.25f, 0, 0, 1);
    ExpectColor(sub.material.GetDiffuse(), 0, 0.25f, 0, 1);
    ExpectColor(sub.material.GetEmissive(), 0, 0, 0.25f, 1);
    ExpectColor(sub.material.GetSpecular(), 0.25f, 0.25f, 0, 1);
    EXPECT_EQ(sub.material.GetShininess(), 12);
    ExpectNoStages(sub);
    EXPECT_EQ(appearance.GetMeshAppearance(0)->GetNumSubMeshes(), 0u);
    // The bytes written above hold no particle colour, so the getter must answer opaque white.
    ExpectColor(appearance.GetParticleBeginColor(), 1, 1, 1, 1);
}

TEST(BinaryAppearance, AnswersFalseForAWrongMagicVersionOrAMissingFile)
{
    CScratchFolder folder;
    // One row for each way to be turned away quietly: version 0.2 instead of 0.1, a magic of
    // "APX", a file of two bytes that ends inside the magic, and a path that does not exist.
    const std::string cases[] = {
        folder.Write("v02.apr.bin", CAprBytes().Header(1, 0.2f).U32(0).U32(1).Untextured(0).Bytes()),
        folder.Write("magic.apr.bin", CAprBytes().Text("APX").F32(0.1f).U32(0).Bytes()),
        folder.Write("short.apr.bin", "AP"),
        "Resources/Graphics/Appearances/NoSuchFile.apr.bin",
    };
    for (const std::string& path : cases) {
        CBINModelAppearance appearance;
        EXPECT_FALSE(appearance.Create(path.c_str())) << path;
        // The v02 file announces one mesh, yet a refused file must leave the count at 0.
        EXPECT_EQ(appearance.GetNumMeshAppearances(), 0u) << path;
    }
}

TEST(BinaryAppearance, RefusesAFileThatBreaksItsLimitsAndNamesIt)
{
    struct tCase {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Ids and units count from 0, so with one mesh, one sub-mesh and four units the first bad
    // values are 1, 1 and 4. The truncated row gives a name length of 68 followed by 70 bytes: the
    // name is complete, but only 2 of the 4 bytes of the unit are left. The last two rows announce
    // huge counts over a few bytes of data, and must be refused with a message about the count.
    const tCase cases[] = {
        {"meshid.apr.bin", CAprBytes().Header(1).U32(1).U32(1).Untextured(0).Bytes(), "Mesh id 1"},
        {"submesh.apr.bin", CAprBytes().Header(1).U32(0).U32(1).Untextured(1).Bytes(), "Sub-mesh index 1"},
        {"unit.apr.bin", CAprBytes().Header(1).U32(0).U32(1).Textured(0, "Black.bmp", 4).Bytes(), "unit 4"},
        {"longname.apr.bin", CAprBytes().Header(1).U32(0).U32(1).Textured(0, std::string(256, 'a'), 0).Bytes(),
         "256 bytes"},
        {"truncated.apr.bin", CAprBytes().Header(1).U32(0).U32(1).U32(0).U32(68).Text(std::string(70, 'x')).Bytes(),
         "ends early"},
        {"meshcount.apr.bin", CAprBytes().Header(0xFFFFFFFFu).U32(0).U32(0).Bytes(), "Mesh count"},
        {"subcount.apr.bin", CAprBytes().Header(1).U32(0).U32(0x7FFFFFFFu).Untextured(0).Bytes(), "Sub-mesh count"},
    };
    CScratchFolder folder;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write(c.name, c.bytes);
        CBINModelAppearance appearance;
        try {
            appearance.Create(path.c_str());
            // Reached only when Create did not throw, whether it answered true or false, so a
            // quiet false fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const PYX::CModelAppearanceException& error) {
            // The message has to hold the full path as well as the reason, so that a bad file can
            // be found from the text alone.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
            EXPECT_STREQ(error.GetFile(), "CBINModelAppearance");
        }
    }
}

// Each oddity here has a check below: a root element in lower case, a count followed by stray
// text, a colour with one channel, and a Mesh inside Unknown. That nested Mesh would give mesh 0 a
// sub-mesh if the reader went into elements it does not know.
const char* const kXmlMaterial = R"(<?xml version="1.0"?>
<modelappearance>
  <Header><Type>Appearance</Type><Version>1</Version></Header>
  <NumberOfMeshes> 2 extra </NumberOfMeshes>
  <ParticleEnd><R>0.5</R></ParticleEnd>
  <Unknown><Mesh><ID>0</ID><NumberOfSubMeshes>1</NumberOfSubMeshes><SubMesh><ID>0</ID></SubMesh></Mesh></Unknown>
  <Mesh>
    <ID>1</ID>
    <NumberOfSubMeshes>2</NumberOfSubMeshes>
    <SubMesh>
      <ID>1</ID>
      <Material><Diffuse><R>1</R></Diffuse><Shininess>9</Shininess><Bogus>3</Bogus></Material>
    </SubMesh>
  </Mesh>
</modelappearance>
)";

TEST(XmlAppearance, FillsOnlyWhatTheFileGivesAndSkipsUnknownElements)
{
    CScratchFolder folder;
    const std::string path = folder.Write("material.xml", kXmlMaterial);
    CXMLModelAppearance appearance;
    ASSERT_TRUE(appearance.Create(path.c_str()));
    ASSERT_EQ(appearance.GetNumMeshAppearances(), 2u);
    // Mesh 0 is counted by NumberOfMeshes but described only inside Unknown, so it stays empty.
    EXPECT_EQ(appearance.GetMeshAppearance(0)->GetNumSubMeshes(), 0u);
    const CMeshAppearance* mesh = appearance.GetMeshAppearance(1);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 2u);
    const CMaterialState defaults;
    const CMaterialState& material = mesh->GetSubMeshAppearance(1).material;
    // Only R is given, and the missing channels of a material colour read as 0, alpha included.
    // The particle end colour checked below keeps 1 in its missing channels instead.
    ExpectColor(material.GetDiffuse(), 1, 0, 0, 0);
    EXPECT_EQ(material.GetAmbient(), defaults.GetAmbient());
    EXPECT_EQ(material.GetSpecular(), defaults.GetSpecular());
    EXPECT_EQ(material.GetEmissive(), defaults.GetEmissive());
    EXPECT_EQ(material.GetShininess(), 9);
    // Sub-mesh 0 is counted but has no element of its own, so its material equals a
    // default-constructed one.
    EXPECT_EQ(mesh->GetSubMeshAppearance(0).material, defaults);
    ExpectNoStages(mesh->GetSubMeshAppearance(1));
    ExpectColor(appearance.GetParticleBeginColor(), 1, 1, 1, 1);
    ExpectColor(appearance.GetParticleEndColor(), 0.5f, 1, 1, 1);
}

TEST(XmlAppearance, AMissingFileGivesAnEmptyAppearance)
{
    CXMLModelAppearance appearance;
    // Unlike the binary reader, this one answers true for a missing file; only the mesh count of 0
    // shows that nothing was read.
    EXPECT_TRUE(appearance.Create("Resources/Graphics/Appearances/NoSuchFile.xml"));
    EXPECT_EQ(appearance.GetNumMeshAppearances(), 0u);
}

// Builds a file with one mesh of one sub-mesh. The numbers are passed as text so that negative
// values can be written, and texture is pasted in as ready markup, empty for none.
std::string XmlMesh(const std::string& meshes, const std::string& id, const std::string& subMesh,
                    const std::string& texture)
{
    return "<ModelAppearance><NumberOfMeshes>" + meshes + "</NumberOfMeshes><Mesh><ID>" + id +
           "</ID><NumberOfSubMeshes>1</NumberOfSubMeshes><SubMesh><ID>" + subMesh + "</ID>" + texture +
           "</SubMesh></Mesh></ModelAppearance>";
}

TEST(XmlAppearance, RefusesAFileThatBreaksItsLimitsAndNamesIt)
{
    struct tCase {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The nomeshes row shows that id 0 is not valid by itself: with a count of 0 there is no mesh
    // for it. The name of 1024 characters is one over the longest accepted, 1023. A second
    // NumberOfMeshes is refused even though the file has no mesh at all.
    const tCase cases[] = {
        {"meshid.xml", XmlMesh("1", "1", "0", ""), "Mesh id 1"},
        {"nomeshes.xml", XmlMesh("0", "0", "0", ""), "Mesh id 0"},
        {"submesh.xml", XmlMesh("1", "0", "1", ""), "Sub-mesh index 1"},
        {"unit.xml", XmlMesh("1", "0", "0", "<Texture><Unit>4</Unit><Filename>a.bmp</Filename></Texture>"), "unit 4"},
        {"negative.xml", XmlMesh("1", "0", "0", "<Texture><Unit>-1</Unit></Texture>"), "unit -1"},
        {"longname.xml",
         XmlMesh("1", "0", "0", "<Texture><Unit>0</Unit><Filename>" + std::string(1024, 'n') + "</Filename></Texture>"),
         "longer than 1023"},
        {"count.xml", XmlMesh("-3", "0", "0", ""), "Mesh count -3"},
        {"twice.xml", "<ModelAppearance><NumberOfMeshes>1</NumberOfMeshes><NumberOfMeshes>9</NumberOfMeshes>"
                      "</ModelAppearance>",
         "second NumberOfMeshes"},
    };
    CScratchFolder folder;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write(c.name, c.text);
        CXMLModelAppearance appearance;
        try {
            appearance.Create(path.c_str());
            ADD_FAILURE() << "accepted";
        } catch (const PYX::CModelAppearanceException& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
