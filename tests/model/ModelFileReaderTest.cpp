/*
 * Checks that binary and XML models are read into tModelFileData and that damaged input is
 * refused. Binary cases build a small model in memory, turn it into bytes with WriteBinaryModel,
 * spoil the model or the bytes where needed, and hand them to CBINModelReader, which refuses by
 * throwing. XML cases go through a temporary file and CXMLModelHandler, whose refusal is read from
 * Succeeded. The weight tests call BuildVertexWeights directly, to show how the binary and XML
 * rules differ on the same kind of records.
 */
#include "CBINModelReader.h"
#include "CModelFileException.h"
#include "CXMLModelHandler.h"
#include "CXMLReader.h"

#include "FileSystem.h"
#include "ModelWriter.h"
#include "Shapes.h"
#include "WolfSkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <filesystem>

namespace {

const std::string kFixtures = std::string(MURKHAVEN_FIXTURES) + "/models/";

// A refusal is not caught here, so it leaves as CModelFileException and fails a test that expected
// a good file.
tModelFileData ReadBinary(const std::vector<unsigned char>& bytes)
{
    tModelFileData data;
    CBINModelReader::Read(bytes.data(), bytes.size(), "test.mdl.bin", data);
    return data;
}

tModelFileData ReadBinaryFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    // EXPECT and not ASSERT, because ASSERT returns without a value and will not compile in a
    // function that returns one.
    EXPECT_TRUE(PYX::ReadWholeFile(path.c_str(), bytes)) << path;
    return ReadBinary(bytes);
}

// Parses XML text; ok tells whether the handler accepted it.
tModelFileData ReadXML(const std::string& text, bool& ok, std::string* error = nullptr)
{
    // The process ID keeps test programs that run at the same time from writing over each other's
    // file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("model_" + std::to_string(getpid()) + ".xml");
    SaveFile(path.string(), text);
    CXMLModelHandler handler;
    // The length of the text bounds the counts it may declare, and has to be set before reading.
    // The lying vertex count below claims 2000000000 vertices in a document of under 200
    // characters.
    handler.SetCountLimit(text.size());
    CXMLReader reader;
    reader.LoadHandler(&handler);
    reader.ReadFile(path.string().c_str());
    reader.LoadHandler(nullptr);
    std::filesystem::remove(path);
    ok = handler.Succeeded();
    if (error != nullptr)
        *error = handler.GetError();
    // The data is returned after a refusal too, so the caller has to look at ok before using it.
    return handler.GetData();
}

// Two joints, one skinned triangle bound to joint 1 through bone 0, and a box volume.
tGenModel SmallSkinned()
{
    tGenModel model;
    model.joints = {MakeJoint("root", 0, -1, Translation(0, 0, 0)), MakeJoint("arm", 1, 0, Translation(1, 2, 3))};
    tGenMesh mesh;
    mesh.name = "skin";
    mesh.texSets = 2;
    const tVector3 corners[4] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    // The four corners become two triangles, hence the 4 vertices and 6 indices the first test
    // expects.
    AddQuad(mesh, corners, V(0, 0, 1), {1, 0.5f, 0, 1});
    // This undoes the arm's offset of (1, 2, 3), so vertices bound to the arm stay where they were
    // modelled while the arm is in its starting pose.
    mesh.bones = {{"arm", 1, Translation(-1, -2, -3)}};
    // The weights name the arm by its joint ID, 1, and not by its position in the bone list, 0.
    for (uint32_t v = 0; v < 4; ++v)
        mesh.weights.push_back({v, 1, 1.0f});
    model.meshes.push_back(mesh);
    model.volumes.push_back({"box", 1, true, V(-1, -1, -1), V(1, 1, 1), 0.0f});
    model.volumes.push_back({"ball", 0, false, V(0, 0, 0), V(0, 0, 0), 2.5f});
    return model;
}

// Passes only if the reader throws CModelFileException; a normal return or another type of
// exception fails, with what as the label.
void ExpectRefused(const std::vector<unsigned char>& bytes, const char* what)
{
    tModelFileData data;
    EXPECT_THROW(CBINModelReader::Read(bytes.data(), bytes.size(), "bad.mdl.bin", data), CModelFileException) << what;
}

TEST(BinaryModelReader, ReadsJointsMeshesSkinAndVolumes)
{
    const tModelFileData data = ReadBinary(WriteBinaryModel(SmallSkinned()));
    ASSERT_EQ(data.joints.size(), 2u);
    EXPECT_EQ(data.root, 0);
    EXPECT_EQ(data.joints[1].name, "arm");
    EXPECT_EQ(data.joints[1].parent, 0);
    // m[13] holds the y of the arm's offset (1, 2, 3).
    EXPECT_FLOAT_EQ(data.joints[1].local.m[13], 2.0f);
    ASSERT_EQ(data.meshes.size(), 1u);
    const tModelFileMesh& mesh = data.meshes[0];
    EXPECT_EQ(mesh.numVertices, 4u);
    // Texture set n sets bit 0x10 << n, so sets 0 and 1 give 0x10 and 0x20.
    EXPECT_EQ(mesh.texFields, 0x10u | 0x20u);
    // Alpha 1, red 1, green 0.5, blue 0.
    EXPECT_EQ(mesh.colors[0], 0xFF007FFFu);
    EXPECT_TRUE(mesh.skinned);
    ASSERT_EQ(mesh.bones.size(), 1u);
    EXPECT_EQ(mesh.bones[0].joint, 1u);
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indices.size(), 6u);
    ASSERT_EQ(data.volumes.size(), 2u);
    EXPECT_TRUE(data.volumes[0].box);
    EXPECT_FLOAT_EQ(data.volumes[0].max.y, 1.0f);
    EXPECT_FALSE(data.volumes[1].box);
    EXPECT_FLOAT_EQ(data.volumes[1].radius, 2.5f);
}

TEST(BinaryModelReader, VersionsCompareAsFloats)
{
    // 0.3 and 0.35 have no volume count; only exactly 0.4 does.
    for (float version : {0.3f, 0.35f}) {
        const tModelFileData data = ReadBinary(WriteBinaryModel(SmallSkinned(), version));
        EXPECT_EQ(data.meshes.size(), 1u) << version;
        EXPECT_TRUE(data.volumes.empty()) << version;
    }
    // A 0.4 file may also say that it has no volumes; the list then stays empty and nothing is
    // refused.
    tGenModel noVolumes = SmallSkinned();
    noVolumes.volumes.clear();
    EXPECT_TRUE(ReadBinary(WriteBinaryModel(noVolumes, 0.4f)).volumes.empty());
    // This is the nearest float below 0.3f, so a reader that allowed a tolerance in the comparison
    // would fail here.
    ExpectRefused(WriteBinaryModel(SmallSkinned(), 0.29999998f), "version below 0.3");
    std::vector<unsigned char> magic = WriteBinaryModel(SmallSkinned());
    magic[0] = 'X';
    ExpectRefused(magic, "wrong magic");
}

TEST(BinaryModelReader, RefusesEveryTruncation)
{
    const std::vector<unsigned char> bytes = WriteBinaryModel(SmallSkinned());
    // The length runs from 0 to one byte short of the whole file, so a cut that falls between two
    // records has to be refused just like one inside a number.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The prefix gets a vector of its own, so a read past its length leaves the vector instead
        // of quietly finding the rest of the good file.
        const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        tModelFileData data;
        EXPECT_THROW(CBINModelReader::Read(cut.data(), cut.size(), "cut.mdl.bin", data), CModelFileException)
            << "length " << length;
    }
}

TEST(BinaryModelReader, RefusesCountsIdsAndIndicesOutsideTheFile)
{
    struct tCase {
        const char* what;
        void (*spoil)(tGenModel&);
    };
    // SmallSkinned has joints 0 and 1 and vertices 0 to 3, so 2 is the first joint ID out of range
    // and 4 the first vertex. A new case should spoil one field and leave the rest valid, so that
    // the refusal can only come from that field.
    const tCase cases[] = {
        {"joint ID out of range", [](tGenModel& m) { m.joints[1].id = 2; }},
        {"repeated joint ID", [](tGenModel& m) { m.joints[1].id = 0; }},
        {"parent out of range", [](tGenModel& m) { m.joints[1].parent = 7; }},
        {"own parent", [](tGenModel& m) { m.joints[1].parent = 1; }},
        {"mesh joint out of range", [](tGenModel& m) { m.meshes[0].joint = 2; }},
        {"five texture sets", [](tGenModel& m) { m.meshes[0].texSets = 5; }},
        {"mesh name of 256", [](tGenModel& m) { m.meshes[0].name = std::string(256, 'm'); }},
        {"bone name of 256", [](tGenModel& m) { m.meshes[0].bones[0].name = std::string(256, 'b'); }},
        {"bone joint out of range", [](tGenModel& m) { m.meshes[0].bones[0].joint = 9; }},
        {"weight vertex out of range", [](tGenModel& m) { m.meshes[0].weights[0].vertex = 4; }},
        {"weight joint out of range", [](tGenModel& m) { m.meshes[0].weights[0].joint = 2; }},
        {"vertex index out of range", [](tGenModel& m) { m.meshes[0].subMeshes[0][2] = 4; }},
        {"volume joint out of range", [](tGenModel& m) { m.volumes[0].joint = 2; }},
    };
    for (const tCase& c : cases) {
        // Each case starts from a fresh valid model, so the damage of one does not carry over to
        // the next.
        tGenModel model = SmallSkinned();
        c.spoil(model);
        ExpectRefused(WriteBinaryModel(model), c.what);
    }
}

TEST(BinaryModelReader, ARefusalNamesItsCauseAndTheFile)
{
    tGenModel model = SmallSkinned();
    model.meshes[0].bones[0].name = std::string(256, 'b');
    const std::vector<unsigned char> bytes = WriteBinaryModel(model);
    tModelFileData data;
    try {
        // The bytes come from memory, so the name is needed only for the message, where it has to
        // appear after the cause.
        CBINModelReader::Read(bytes.data(), bytes.size(), "long.mdl.bin", data);
        FAIL() << "an over-long bone name was accepted";
    } catch (const CModelFileException& error) {
        EXPECT_NE(std::string(error.what()).find("Bone name too long in long.mdl.bin"), std::string::npos)
            << error.what();
    }
}

TEST(BinaryModelReader, RefusesLyingCountsWithoutAllocatingThem)
{
    // The counts sit at fixed offsets: joints at 7, meshes at 11, volumes at 15.
    for (size_t offset : {7u, 11u, 15u}) {
        std::vector<unsigned char> bytes = WriteBinaryModel(SmallSkinned());
        // Counts are stored low byte first in four bytes, so offset + 3 is the highest one. The
        // joint count of 2 becomes 0x7F000002, over two thousand million, yet stays positive if
        // read as a signed number.
        bytes[offset + 3] = 0x7F;
        ExpectRefused(bytes, "huge count");
    }
    // A repeated sub-mesh index: the second record claims index 0 again.
    tGenModel two = SmallSkinned();
    two.meshes[0].subMeshes.push_back({0, 1, 2});
    std::vector<unsigned char> bytes = WriteBinaryModel(two);
    // The second sub-mesh as it stands in the file, four bytes a number, low byte first: index 1,
    // count 3, then 0, 1, 2. The first sub-mesh has index 0 and 6 indices, so it cannot match.
    // Clearing the first byte found turns index 1 into 0.
    const std::vector<unsigned char> needle = {1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(at, bytes.end());
    *at = 0;
    ExpectRefused(bytes, "repeated sub-mesh index");
}

TEST(BinaryModelReader, LaterRootReplacesTheEarlierAndOrderDoesNotMatter)
{
    tGenModel model;
    // The child comes before its parent, joint 2, and the IDs are out of order. The reader has to
    // accept a parent it has not met yet and store joints by ID, so "first" lands in slot 0. Both
    // "first" and "second" have parent -1, and the later one becomes the root.
    model.joints = {MakeJoint("child", 1, 2, Translation(0, 0, 0)), MakeJoint("first", 0, -1, Translation(0, 0, 0)),
                    MakeJoint("second", 2, -1, Translation(0, 0, 0))};
    const tModelFileData data = ReadBinary(WriteBinaryModel(model));
    EXPECT_EQ(data.root, 2);
    EXPECT_EQ(data.joints[1].parent, 2);
    EXPECT_EQ(data.joints[0].name, "first");
}

TEST(ModelWeights, BinaryRuleFillsFreeSlotsAndCompletesTheFourth)
{
    tModelFileMesh mesh;
    mesh.numVertices = 2;
    // The second value is the joint ID. Joint 5 is therefore bone 0, joint 3 bone 1, joint 8 bone
    // 2 and joint 9 bone 3, and these positions are what the bone output holds.
    mesh.bones = {{"a", 5, {}}, {"b", 3, {}}, {"c", 8, {}}, {"d", 9, {}}};
    mesh.weights = {{0, 5, 0.5f}, {0, 3, 0.3f}, {0, 8, 0.1f}, {1, 5, 0.5f}, {1, 3, 0.3f}, {1, 8, 0.1f},
                    {1, 9, 0.05f}, {1, 9, 0.7f}};
    std::vector<tVector4> weights, bones;
    BuildVertexWeights(mesh, WEIGHTS_BINARY, weights, bones);
    // Vertex 0 has three records, so nothing is completed: weight 0 stays 0.5 although the three
    // add up to only 0.9.
    EXPECT_FLOAT_EQ(weights[0].x, 0.5f);
    EXPECT_FLOAT_EQ(weights[0].z, 0.1f);
    EXPECT_FLOAT_EQ(weights[0].w, 0.0f);
    // The fourth record completes weight 0; a fifth finds no free slot.
    EXPECT_FLOAT_EQ(weights[1].x, 1.0f - (0.3f + 0.1f + 0.05f));
    // The fifth record, 0.7 for joint 9 again, is ignored: it neither replaces nor adds to the
    // 0.05 in the last slot.
    EXPECT_FLOAT_EQ(weights[1].w, 0.05f);
    // Bone indices are bone positions in the mesh, not joint IDs.
    EXPECT_FLOAT_EQ(bones[1].x, 0.0f);
    EXPECT_FLOAT_EQ(bones[1].y, 1.0f);
    EXPECT_FLOAT_EQ(bones[1].w, 3.0f);
}

TEST(ModelWeights, UnboundJointsAreDroppedAndXmlRuleRecomputesWeightZero)
{
    tModelFileMesh mesh;
    mesh.numVertices = 1;
    mesh.bones = {{"a", 4, {}}, {"b", 2, {}}};
    // Joint 7 binds no bone of this mesh: its record is dropped.
    mesh.weights = {{0, 7, 0.9f}, {0, 2, 0.25f}, {0, 4, 0.0f}};
    std::vector<tVector4> weights, bones;
    BuildVertexWeights(mesh, WEIGHTS_BINARY, weights, bones);
    // The record for joint 2 takes slot 0 because the dropped one used no slot. Joint 2 is second
    // in the bone list, so its bone index is 1.
    EXPECT_FLOAT_EQ(weights[0].x, 0.25f);
    EXPECT_FLOAT_EQ(bones[0].x, 1.0f);
    EXPECT_FLOAT_EQ(bones[0].y, 0.0f);  // the weight-0 record still took the free slot's bone
    // The same output vectors are passed again, so the results must not depend on what the earlier
    // call left in them.
    BuildVertexWeights(mesh, WEIGHTS_XML, weights, bones);
    // After every XML weight, weight 0 is what makes the four sum to 1: the lone
    // weight in slot 0 becomes 1.
    EXPECT_FLOAT_EQ(weights[0].x, 1.0f);
    EXPECT_FLOAT_EQ(bones[0].x, 1.0f);
    // The first record puts 0.25 in slot 0, which the rule turns into 1. The second puts 0.5 in
    // slot 1, and weight 0 becomes 1 - 0.5 = 0.5, so the 0.25 from the file does not survive.
    mesh.weights = {{0, 2, 0.25f}, {0, 4, 0.5f}};
    BuildVertexWeights(mesh, WEIGHTS_XML, weights, bones);
    EXPECT_FLOAT_EQ(weights[0].x, 0.5f);
    EXPECT_FLOAT_EQ(weights[0].y, 0.5f);
    EXPECT_FLOAT_EQ(bones[0].y, 0.0f);
}

TEST(XmlModelReader, ReadsTheSameWolfAsTheBinaryForm)
{
    bool ok = false;
    std::vector<unsigned char> xml;
    ASSERT_TRUE(PYX::ReadWholeFile((kFixtures + "Wolf.xml").c_str(), xml));
    const tModelFileData fromXml = ReadXML(std::string(xml.begin(), xml.end()), ok);
    ASSERT_TRUE(ok);
    // This path is relative, so the test has to run from the directory that holds Resources.
    const tModelFileData fromBin = ReadBinaryFile("Resources/Graphics/Models/Wolf.mdl.bin");
    // Both sizes are asserted, not just expected, because the loop below indexes the two joint
    // lists up to this count.
    ASSERT_EQ(fromXml.joints.size(), size_t(WOLF_NUM_JOINTS));
    ASSERT_EQ(fromBin.joints.size(), size_t(WOLF_NUM_JOINTS));
    EXPECT_EQ(fromXml.root, fromBin.root);
    for (uint32_t j = 0; j < WOLF_NUM_JOINTS; ++j) {
        EXPECT_EQ(fromXml.joints[j].name, fromBin.joints[j].name);
        EXPECT_EQ(fromXml.joints[j].parent, fromBin.joints[j].parent);
        for (int e = 0; e < 16; ++e)
            EXPECT_FLOAT_EQ(fromXml.joints[j].local.m[e], fromBin.joints[j].local.m[e]);
    }
    ASSERT_EQ(fromXml.meshes.size(), 1u);
    const tModelFileMesh& a = fromXml.meshes[0];
    const tModelFileMesh& b = fromBin.meshes[0];
    EXPECT_EQ(a.joint, b.joint);
    // The vertex loop at the end uses the count of the XML mesh for both meshes, so a difference
    // has to stop the test here.
    ASSERT_EQ(a.numVertices, b.numVertices);
    EXPECT_EQ(a.colors, b.colors);
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (size_t k = 0; k < a.bones.size(); ++k)
        EXPECT_EQ(a.bones[k].joint, b.bones[k].joint);
    EXPECT_EQ(a.subMeshes[0].indices, b.subMeshes[0].indices);
    std::vector<tVector4> wa, ba, wb, bb;
    // Each form is built with the rule its own reader chose, and the results are compared, not the
    // raw records.
    BuildVertexWeights(a, fromXml.weightRule, wa, ba);
    BuildVertexWeights(b, fromBin.weightRule, wb, bb);
    for (uint32_t v = 0; v < a.numVertices; ++v) {
        EXPECT_NEAR(a.positions[v].x, b.positions[v].x, 1e-6f);
        EXPECT_NEAR(wa[v].x, wb[v].x, 1e-6f);
        EXPECT_NEAR(wa[v].y, wb[v].y, 1e-6f);
        EXPECT_EQ(ba[v].x, bb[v].x);
        EXPECT_EQ(ba[v].y, bb[v].y);
    }
    EXPECT_EQ(fromXml.volumes.size(), 1u);
}

// The name goes in unescaped, so it must not contain markup. The inner text follows the ID, which
// means a frame's own name and ID are read before those of its children.
std::string Frame(const char* name, int id, const std::string& inside = "")
{
    return std::string("<Frame><Name>") + name + "</Name><ID>" + std::to_string(id) + "</ID>" + inside + "</Frame>";
}

TEST(XmlModelReader, BuildsNestedFramesVolumesEmittersAndDefaults)
{
    // Vertex 0 gives only a position x and a normal y, and vertex 1 only a red, an alpha and one
    // texture pair, so the parts left out have to come from defaults.
    const std::string mesh =
        "<Mesh><ID>3</ID><Name>m</Name><NumberOfVertices>2</NumberOfVertices><NumberOfSubMeshes>1</NumberOfSubMeshes>"
        "<Vertex><Position><X>1</X></Position><Normal><Y>1</Y></Normal></Vertex>"
        "<Vertex><Diffuse><R>0.5</R><A>0</A></Diffuse><UV><Unit>1</Unit><U>0.25</U><V>0.75</V></UV></Vertex>"
        "<SubMesh><ID>0</ID><NumberOfIndices>3</NumberOfIndices><Index>0</Index><Index>1</Index><Index>1</Index>"
        "</SubMesh></Mesh>";
    // The nesting order is Root, Child, Grand, but their IDs are 2, 0 and 1, which shows that
    // joints are stored by ID. The type and version in the header are nonsense on purpose and must
    // not cause a refusal, and neither must the unknown element.
    const std::string doc = "<MODEL><header><type>anything</type><Version>x y</Version></header>" +
                            Frame("Root", 2,
                                  Frame("Child", 0, Frame("Grand", 1, "<Emitter> fire.eft </Emitter>")) +
                                      "<Spatial><Name>s</Name><Type>aabb</Type><Min><X>-1</X></Min>"
                                      "<Max><Z>4</Z></Max></Spatial>"
                                      "<Spatial><Type>Sphere</Type><Radius>2</Radius></Spatial>" + mesh +
                                      "<Unknown><Name>ignored</Name></Unknown>") +
                            "</MODEL>";
    bool ok = false;
    std::string error;
    const tModelFileData data = ReadXML(doc, ok, &error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(data.joints.size(), 3u);
    EXPECT_EQ(data.root, 2);
    // The Name inside the unknown element must not replace the name of the frame around it.
    EXPECT_EQ(data.joints[2].name, "Root");
    EXPECT_EQ(data.joints[0].parent, 2);
    EXPECT_EQ(data.joints[1].parent, 0);
    ASSERT_EQ(data.joints[1].emitters.size(), 1u);
    // The spaces around the file name in the document are trimmed.
    EXPECT_EQ(data.joints[1].emitters[0], "fire.eft");
    ASSERT_EQ(data.volumes.size(), 2u);
    EXPECT_TRUE(data.volumes[0].box);
    EXPECT_EQ(data.volumes[0].joint, 2u);
    EXPECT_FLOAT_EQ(data.volumes[0].min.x, -1.0f);
    EXPECT_FLOAT_EQ(data.volumes[0].max.z, 4.0f);
    EXPECT_FALSE(data.volumes[1].box);
    ASSERT_EQ(data.meshes.size(), 1u);
    const tModelFileMesh& m = data.meshes[0];
    EXPECT_EQ(m.id, 3u);
    EXPECT_EQ(m.joint, 2u);
    // A vertex without a colour is opaque white. In the next line, alpha 0 is the top byte, green
    // and blue keep their default FF, and red 0.5 gives 127.5, cut to 7F in the lowest byte.
    EXPECT_EQ(m.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(m.colors[1], 0x00FFFF7Fu);
    // Only unit 1 appears in the document, so its bit is set alone, without the one for unit 0.
    EXPECT_EQ(m.texFields, 0x20u);
    // Each unit holds u and v pairs in one flat list, so the v of vertex 1 is at 2 * 1 + 1 = 3.
    EXPECT_FLOAT_EQ(m.texCoords[1][3], 0.75f);
    EXPECT_FLOAT_EQ(m.positions[0].x, 1.0f);
    EXPECT_FLOAT_EQ(m.normals[0].y, 1.0f);
    // The repeated index is kept: a triangle with two equal corners is not dropped or refused.
    EXPECT_EQ(m.subMeshes[0].indices, (std::vector<uint32_t>{0, 1, 1}));
}

TEST(XmlModelReader, RefusesBrokenDocuments)
{
    // Declares one vertex and one sub-mesh, so vertex index 1 and sub-mesh ID 1 are the first
    // values out of range.
    const std::string vertices = "<NumberOfVertices>1</NumberOfVertices><NumberOfSubMeshes>1</NumberOfSubMeshes>";
    // Frame IDs have to run from 0 to one less than the number of frames, each used once: two
    // frames with 0 and 0 are refused, and so are two with 0 and 2. A count also has to come
    // before the elements it covers, and more elements than declared are refused, as is a declared
    // sub-mesh that never comes.
    const struct {
        const char* what;
        std::string doc;
    } cases[] = {
        {"duplicate id", Frame("a", 0, Frame("b", 0))},
        {"id out of range", Frame("a", 0, Frame("b", 2))},
        {"negative id", Frame("a", -1)},
        {"unnamed frame", "<Frame><ID>0</ID></Frame>"},
        {"not closed", "<Frame><Name>a</Name><ID>0</ID>"},
        {"vertex before count", Frame("a", 0, "<Mesh><Vertex><Position><X>1</X></Position></Vertex></Mesh>")},
        {"too many vertices", Frame("a", 0, "<Mesh>" + vertices + "<Vertex/><Vertex/></Mesh>")},
        {"unit above 3", Frame("a", 0, "<Mesh>" + vertices + "<Vertex><UV><Unit>4</Unit></UV></Vertex></Mesh>")},
        {"index before count", Frame("a", 0, "<Mesh>" + vertices + "<SubMesh><Index>0</Index></SubMesh></Mesh>")},
        {"too many indices", Frame("a", 0, "<Mesh>" + vertices +
                                               "<SubMesh><NumberOfIndices>1</NumberOfIndices><Index>0</Index>"
                                               "<Index>0</Index></SubMesh></Mesh>")},
        {"index out of range", Frame("a", 0, "<Mesh>" + vertices +
                                                 "<SubMesh><NumberOfIndices>1</NumberOfIndices><Index>1</Index>"
                                                 "</SubMesh></Mesh>")},
        {"sub-mesh id out of range", Frame("a", 0, "<Mesh>" + vertices +
                                                       "<SubMesh><ID>1</ID><NumberOfIndices>0</NumberOfIndices>"
                                                       "</SubMesh></Mesh>")},
        {"missing sub-mesh", Frame("a", 0, "<Mesh>" + vertices + "</Mesh>")},
        {"skin before vertices", Frame("a", 0, "<Mesh><Skin/></Mesh>")},
        {"more joints than declared", Frame("a", 0, "<Mesh>" + vertices +
                                                        "<Skin><NumberOfJoints>0</NumberOfJoints><Joint/></Skin></Mesh>")},
        {"skin joint out of range", Frame("a", 0, "<Mesh><NumberOfVertices>0</NumberOfVertices>"
                                                  "<Skin><NumberOfJoints>1</NumberOfJoints><Joint><ID>3</ID></Joint>"
                                                  "</Skin></Mesh>")},
        {"weight vertex out of range", Frame("a", 0, "<Mesh><NumberOfVertices>0</NumberOfVertices><Skin>"
                                                     "<Weight><Vertex>0</Vertex><Joint>0</Joint><Weight>1</Weight>"
                                                     "</Weight></Skin></Mesh>")},
        {"lying vertex count", Frame("a", 0, "<Mesh><NumberOfVertices>2000000000</NumberOfVertices></Mesh>")},
        {"text too long", Frame(std::string(1024, 'n').c_str(), 0)},
    };
    for (const auto& c : cases) {
        // ok starts as true, the value the test rejects, so only a refusal reported by the handler
        // can let the case pass.
        bool ok = true;
        ReadXML("<Model>" + c.doc + "</Model>", ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

}  // namespace
