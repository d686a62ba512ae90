/*
 * Converts XML parse events into model file records. startElement derives an id from the element's
 * name and its parent's id and stacks it; characters sends text to the top id through Text,
 * VertexText, SkinText and VolumeText; endElement stores the finished piece and advances the
 * counters. The place reached is kept in members such as m_nFrame, m_nVertex and m_nBone, so a
 * count must come before the items it covers. References to frames and vertices are checked in
 * Finish, once the whole document is known. After the first error the events answer E_FAIL.
 */
#include "CXMLModelHandler.h"

#include "Matrix.h"
#include "StringCompare.h"
#include "TextValues.h"

#include <cmath>

namespace {

// The order matters: SkinText tests the ranges E_NUM_JOINTS to E_WEIGHT_VALUE and E_SPATIAL_NAME
// to E_SPATIAL_RADIUS, so a new id must not be put inside them unless it belongs there. The
// numbered bases leave room for their offsets (60 to 62, 70 to 73, 100 to 115, 200 to 215) and
// must stay clear of the sequential ids, which end at 41.
enum ElementIds {
    E_UNKNOWN = -1,
    E_HEADER = 1,
    E_MODEL,
    E_FRAME,
    E_FRAME_NAME,
    E_FRAME_ID,
    E_LOCAL,
    E_MESH,
    E_MESH_ID,
    E_MESH_NAME,
    E_NUM_VERTICES,
    E_NUM_SUBMESHES,
    E_VERTEX,
    E_POSITION,
    E_NORMAL,
    E_DIFFUSE,
    E_UV,
    E_UV_UNIT,
    E_UV_U,
    E_UV_V,
    E_SUBMESH,
    E_SUBMESH_ID,
    E_NUM_INDICES,
    E_INDEX,
    E_SKIN,
    E_NUM_JOINTS,
    E_WEIGHTS_PER_VERT,
    E_SKIN_JOINT,
    E_SKIN_JOINT_NAME,
    E_SKIN_JOINT_ID,
    E_INVBIND,
    E_WEIGHT,
    E_WEIGHT_VERTEX,
    E_WEIGHT_JOINT,
    E_WEIGHT_VALUE,
    E_EMITTER,
    E_SPATIAL,
    E_SPATIAL_NAME,
    E_SPATIAL_TYPE,
    E_SPATIAL_MIN,
    E_SPATIAL_MAX,
    E_SPATIAL_RADIUS,
    E_VECTOR_X = 60,  // + 0, 1, 2 for X, Y, Z of Position, Normal, Min or Max
    E_DIFFUSE_A = 70, // + 0..3 for A, R, G, B
    E_LOCAL_M = 100,  // + element index 0..15
    E_INVBIND_M = 200,
};

struct tNameId {
    const char* name;
    int id;
};

int Lookup(const char* name, const tNameId* table, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (PYX::StrICmp(name, table[i].name) == 0)
            return table[i].id;
    return E_UNKNOWN;
}

template <size_t N>
int Lookup(const char* name, const tNameId (&table)[N])
{
    return Lookup(name, table, N);
}

// "m11" to "m44": the matrix element (row - 1) * 4 + column - 1; -1 for anything else.
int MatrixElement(const char* name)
{
    // The tests run left to right and stop at the first mismatch, so a name shorter than three
    // characters is never read past its terminator. "m23" gives 1 * 4 + 2 = 6.
    if ((name[0] != 'm' && name[0] != 'M') || name[1] < '1' || name[1] > '4' || name[2] < '1' || name[2] > '4' ||
        name[3] != '\0')
        return -1;
    return (name[1] - '1') * 4 + (name[2] - '1');
}

// The position of the letter in letters is the offset from base: "G" in "ARGB" with base 70 gives
// 72. A name of more than one letter never matches.
int ComponentId(const char* name, const char* letters, int base)
{
    for (int i = 0; letters[i] != '\0'; ++i) {
        const char text[2] = {letters[i], '\0'};
        if (PYX::StrICmp(name, text) == 0)
            return base + i;
    }
    return E_UNKNOWN;
}

// One table per parent lets the same name mean different things: "Weight" under Skin is the whole
// record, while "Weight" under Weight is its value.
const tNameId kFrameChildren[] = {{"Name", E_FRAME_NAME}, {"ID", E_FRAME_ID},   {"Local", E_LOCAL},
                                  {"Mesh", E_MESH},       {"Emitter", E_EMITTER}, {"Spatial", E_SPATIAL}};
const tNameId kMeshChildren[] = {{"ID", E_MESH_ID},       {"Name", E_MESH_NAME},
                                 {"NumberOfVertices", E_NUM_VERTICES}, {"NumberOfSubMeshes", E_NUM_SUBMESHES},
                                 {"Vertex", E_VERTEX},     {"SubMesh", E_SUBMESH}, {"Skin", E_SKIN}};
const tNameId kVertexChildren[] = {{"Position", E_POSITION}, {"Normal", E_NORMAL}, {"Diffuse", E_DIFFUSE}, {"UV", E_UV}};
const tNameId kUVChildren[] = {{"Unit", E_UV_UNIT}, {"U", E_UV_U}, {"V", E_UV_V}};
const tNameId kSubMeshChildren[] = {{"ID", E_SUBMESH_ID}, {"NumberOfIndices", E_NUM_INDICES}, {"Index", E_INDEX}};
const tNameId kSkinChildren[] = {{"NumberOfJoints", E_NUM_JOINTS}, {"WeightsPerVert", E_WEIGHTS_PER_VERT},
                                 {"Joint", E_SKIN_JOINT}, {"Weight", E_WEIGHT}};
const tNameId kSkinJointChildren[] = {{"Name", E_SKIN_JOINT_NAME}, {"ID", E_SKIN_JOINT_ID}, {"InvBind", E_INVBIND}};
const tNameId kWeightChildren[] = {{"Vertex", E_WEIGHT_VERTEX}, {"Joint", E_WEIGHT_JOINT}, {"Weight", E_WEIGHT_VALUE}};
const tNameId kSpatialChildren[] = {{"Name", E_SPATIAL_NAME}, {"Type", E_SPATIAL_TYPE}, {"Min", E_SPATIAL_MIN},
                                    {"Max", E_SPATIAL_MAX}, {"Radius", E_SPATIAL_RADIUS}};

// The elements whose X, Y and Z children share the ids from E_VECTOR_X up.
bool IsVectorParent(int id)
{
    return id == E_POSITION || id == E_NORMAL || id == E_SPATIAL_MIN || id == E_SPATIAL_MAX;
}

void SetComponent(tVector3& v, int component, float value)
{
    (component == 0 ? v.x : component == 1 ? v.y : v.z) = value;
}

}  // namespace

CXMLModelHandler::CXMLModelHandler()
    : m_nCountLimit(0xFFFFFFFFu), m_bDone(false), m_nFrame(-1), m_bInMesh(false), m_nVertex(0), m_nColor(0xFFFFFFFFu),
      m_nVectorOwner(E_UNKNOWN), m_nUnit(0), m_fU(0.0f), m_fV(0.0f), m_nSubMesh(0), m_bHasIndices(false), m_nIndex(0), m_nBoneCount(0),
      m_nBone(0)
{
}

CXMLModelHandler::~CXMLModelHandler() = default;

void CXMLModelHandler::Fail(const std::string& what)
{
    if (m_Error.empty())
        m_Error = what;
}

// The three names tested first win over the parent's own table, which is why a Frame can nest
// inside a Frame. Children of an unknown element reach the default and are unknown too, so a
// skipped subtree stays skipped apart from those three.
int CXMLModelHandler::ElementId(const char* name, int parent) const
{
    if (PYX::StrICmp(name, "Header") == 0)
        return E_HEADER;
    if (PYX::StrICmp(name, "Model") == 0)
        return E_MODEL;
    if (PYX::StrICmp(name, "Frame") == 0)
        return E_FRAME;
    if (IsVectorParent(parent))
        return ComponentId(name, "XYZ", E_VECTOR_X);
    switch (parent) {
    case E_FRAME: return Lookup(name, kFrameChildren);
    case E_LOCAL: return MatrixElement(name) < 0 ? E_UNKNOWN : E_LOCAL_M + MatrixElement(name);
    case E_INVBIND: return MatrixElement(name) < 0 ? E_UNKNOWN : E_INVBIND_M + MatrixElement(name);
    case E_MESH: return Lookup(name, kMeshChildren);
    case E_VERTEX: return Lookup(name, kVertexChildren);
    case E_DIFFUSE: return ComponentId(name, "ARGB", E_DIFFUSE_A);
    case E_UV: return Lookup(name, kUVChildren);
    case E_SUBMESH: return Lookup(name, kSubMeshChildren);
    case E_SKIN: return Lookup(name, kSkinChildren);
    case E_SKIN_JOINT: return Lookup(name, kSkinJointChildren);
    case E_WEIGHT: return Lookup(name, kWeightChildren);
    case E_SPATIAL: return Lookup(name, kSpatialChildren);
    default: return E_UNKNOWN;
    }
}

HRESULT CXMLModelHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? E_UNKNOWN : m_ElementStack.top();
    const int id = ElementId(name, parent);
    // Unknown elements are pushed as well, because endElement pops once for each end event without
    // looking at the name.
    m_ElementStack.push(id);
    // The ids of X, Y and Z don't tell which vector they belong to, so VertexText needs the owner
    // remembered here.
    if (IsVectorParent(id))
        m_nVectorOwner = id;
    StartKnown(id);
    return m_Error.empty() ? S_OK : E_FAIL;
}

void CXMLModelHandler::StartKnown(int id)
{
    switch (id) {
    case E_FRAME: {
        tFrame frame;
        // The frame still open becomes the parent, or -1 at the top level. The link is an index
        // into m_Frames, since the parent's ID may not have been read yet.
        frame.parent = m_nFrame;
        MatrixIdentity(frame.local);
        m_Frames.push_back(frame);
        m_nFrame = static_cast<int>(m_Frames.size()) - 1;
        break;
    }
    case E_MESH:
        if (m_bInMesh)
            return Fail("Mesh inside a mesh");
        m_Meshes.emplace_back();
        m_Meshes.back().frame = m_nFrame;
        m_bInMesh = true;
        break;
    case E_VERTEX:
        // A vertex without Diffuse ends up opaque white, and components that are left out of a
        // Diffuse stay at 255.
        m_nColor = 0xFFFFFFFFu;
        break;
    case E_POSITION:
    case E_NORMAL:
        m_vWork = tVector3();
        break;
    case E_SUBMESH:
        m_bHasIndices = false;
        m_Indices.clear();
        break;
    case E_SKIN:
        if (!m_Meshes.back().hasVertices)
            return Fail("Skin before NumberOfVertices");
        m_nBoneCount = 0;
        m_nBone = 0;
        break;
    case E_SKIN_JOINT: {
        tModelFileMesh& mesh = m_Meshes.back().mesh;
        // The bone array is sized at the first Joint, so NumberOfJoints must come before it;
        // otherwise the array is empty and the next test refuses the document.
        if (!mesh.skinned) {
            mesh.skinned = true;
            mesh.bones.resize(m_nBoneCount);
        }
        // This guarantees that m_nBone is a valid index for the name, ID and inverse bind written
        // before the Joint ends.
        if (m_nBone >= mesh.bones.size())
            return Fail("More skin joints than NumberOfJoints");
        // Matrix elements the document leaves out keep their identity values.
        MatrixIdentity(m_InvBind);
        break;
    }
    case E_WEIGHT:
        m_Weight = tModelFileWeight();
        break;
    case E_SPATIAL:
        m_Volumes.emplace_back();
        m_Volumes.back().frame = m_nFrame;
        break;
    default:
        break;
    }
}

HRESULT CXMLModelHandler::characters(const char* text, int length)
{
    // The empty test must come first, since top() on an empty stack is undefined.
    if (m_ElementStack.empty() || m_ElementStack.top() == E_UNKNOWN || !m_Error.empty())
        return m_Error.empty() ? S_OK : E_FAIL;
    const std::string_view token = PYX::FirstToken(std::string_view(text, static_cast<size_t>(length)));
    // Whitespace between child elements arrives here as text too, and must not overwrite a value.
    if (token.empty())
        return S_OK;
    if (token.size() > kMaxText)
        Fail("Text longer than 1023 characters");
    else
        Text(m_ElementStack.top(), std::string(token));
    return m_Error.empty() ? S_OK : E_FAIL;
}

// In a file of 500 bytes a count of 500 passes and 501 fails. The 0 returned on failure keeps the
// caller's resize harmless until the event reports the error.
uint32_t CXMLModelHandler::ReadCount(const std::string& token)
{
    const int value = PYX::ParseInt(token);
    if (value < 0 || static_cast<size_t>(value) > m_nCountLimit) {
        Fail("Count out of range");
        return 0;
    }
    return static_cast<uint32_t>(value);
}

// Returns the index even when it is out of range, so the caller must look at m_Error before using
// it.
uint32_t CXMLModelHandler::CurrentVertex()
{
    const tPendingMesh& pending = m_Meshes.back();
    if (!pending.hasVertices)
        Fail("Vertex before NumberOfVertices");
    else if (m_nVertex >= pending.mesh.numVertices)
        Fail("More vertices than NumberOfVertices");
    return m_nVertex;
}

void CXMLModelHandler::Text(int id, const std::string& token)
{
    // Local is only recognised under a Frame, so m_nFrame is a valid index here.
    if (id >= E_LOCAL_M && id < E_LOCAL_M + 16) {
        m_Frames[m_nFrame].local.m[id - E_LOCAL_M] = PYX::ParseFloat(token);
        return;
    }
    switch (id) {
    case E_FRAME_NAME:
        m_Frames[m_nFrame].name = token;
        m_Frames[m_nFrame].named = true;
        break;
    case E_FRAME_ID:
        m_Frames[m_nFrame].id = PYX::ParseInt(token);
        break;
    case E_EMITTER:
        m_Frames[m_nFrame].emitters.push_back(token);
        break;
    case E_MESH_ID:
        m_Meshes.back().mesh.id = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    case E_MESH_NAME:
        m_Meshes.back().mesh.name = token;
        break;
    case E_NUM_VERTICES: {
        tPendingMesh& pending = m_Meshes.back();
        // The vertex arrays and the running index are set up once per mesh; a second count would
        // restart m_nVertex over vertices already stored.
        if (pending.hasVertices)
            return Fail("Repeated NumberOfVertices");
        const uint32_t count = ReadCount(token);
        pending.hasVertices = true;
        pending.mesh.numVertices = count;
        pending.mesh.positions.resize(count);
        pending.mesh.normals.resize(count);
        // Vertices the document counts but never lists keep colour 0, unlike listed ones without
        // Diffuse.
        pending.mesh.colors.assign(count, 0u);
        m_nVertex = 0;
        break;
    }
    case E_NUM_SUBMESHES:
        if (!m_Meshes.back().mesh.subMeshes.empty())
            return Fail("Repeated NumberOfSubMeshes");
        m_Meshes.back().mesh.subMeshes.resize(ReadCount(token));
        break;
    case E_SUBMESH_ID:
        m_nSubMesh = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    case E_NUM_INDICES:
        m_Indices.assign(ReadCount(token), 0u);
        m_bHasIndices = true;
        m_nIndex = 0;
        break;
    case E_INDEX:
        if (!m_bHasIndices || m_nIndex >= m_Indices.size())
            return Fail("Index outside NumberOfIndices");
        // A negative number wraps to a huge unsigned one, which the range test in Finish refuses.
        // The slot advances when the Index element ends, so an Index without text keeps its 0 and
        // still uses up a slot.
        m_Indices[m_nIndex] = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    default:
        VertexText(id, token);
        break;
    }
}

void CXMLModelHandler::VertexText(int id, const std::string& token)
{
    const float value = PYX::ParseFloat(token);
    if (id >= E_VECTOR_X && id < E_VECTOR_X + 3) {
        // Position and Normal go to a work vector because the vertex index is only checked when
        // the element ends; Min and Max can be written straight to the latest volume.
        if (m_nVectorOwner == E_POSITION || m_nVectorOwner == E_NORMAL)
            SetComponent(m_vWork, id - E_VECTOR_X, value);
        else if (m_nVectorOwner == E_SPATIAL_MIN)
            SetComponent(m_Volumes.back().volume.min, id - E_VECTOR_X, value);
        else
            SetComponent(m_Volumes.back().volume.max, id - E_VECTOR_X, value);
        return;
    }
    if (id >= E_DIFFUSE_A && id < E_DIFFUSE_A + 4) {
        static const unsigned kShift[4] = {24, 0, 8, 16};  // A, R, G, B
        const unsigned shift = kShift[id - E_DIFFUSE_A];
        // PackModelColor does the conversion for one component, passed as its first argument and
        // taken from the low byte.
        const uint32_t byte = PackModelColor(value, 0.0f, 0.0f, 0.0f) & 0xFFu;
        // Replaces one byte and keeps the others: a green byte of 0x80 turns 0xFFFFFFFF into
        // 0xFFFF80FF.
        m_nColor = (m_nColor & ~(0xFFu << shift)) | (byte << shift);
        return;
    }
    switch (id) {
    case E_UV_UNIT: m_nUnit = static_cast<uint32_t>(PYX::ParseInt(token)); break;
    case E_UV_U: m_fU = value; break;
    case E_UV_V: m_fV = value; break;
    default: SkinText(id, token); break;
    }
}

void CXMLModelHandler::SkinText(int id, const std::string& token)
{
    if (id >= E_INVBIND_M && id < E_INVBIND_M + 16) {
        m_InvBind.m[id - E_INVBIND_M] = PYX::ParseFloat(token);
        return;
    }
    if (id >= E_SPATIAL_NAME && id <= E_SPATIAL_RADIUS)
        return VolumeText(id, token);
    // Text directly inside elements such as Model or Frame also gets this far, possibly before any
    // mesh exists, so it must leave before m_Meshes.back().
    if (id < E_NUM_JOINTS || id > E_WEIGHT_VALUE)
        return;
    tModelFileMesh& mesh = m_Meshes.back().mesh;
    switch (id) {
    case E_NUM_JOINTS:
        m_nBoneCount = ReadCount(token);
        break;
    case E_SKIN_JOINT_NAME:
        mesh.bones[m_nBone].name = token;
        break;
    case E_SKIN_JOINT_ID:
        mesh.bones[m_nBone].joint = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    case E_WEIGHT_VERTEX:
        m_Weight.vertex = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    case E_WEIGHT_JOINT:
        m_Weight.joint = static_cast<uint32_t>(PYX::ParseInt(token));
        break;
    case E_WEIGHT_VALUE:
        m_Weight.weight = PYX::ParseFloat(token);
        break;
    default:
        break;
    }
}

void CXMLModelHandler::VolumeText(int id, const std::string& token)
{
    switch (id) {
    case E_SPATIAL_NAME: m_Volumes.back().volume.name = token; break;
    // Any type other than "AABB" clears the box flag.
    case E_SPATIAL_TYPE: m_Volumes.back().volume.box = PYX::StrICmp(token.c_str(), "AABB") == 0; break;
    case E_SPATIAL_RADIUS: m_Volumes.back().volume.radius = PYX::ParseFloat(token); break;
    default: break;
    }
}

HRESULT CXMLModelHandler::endElement(const char*)
{
    if (m_ElementStack.empty())
        return E_FAIL;
    // The name is not compared; the id stacked by the matching start event decides what ends.
    const int id = m_ElementStack.top();
    if (m_Error.empty())
        EndKnown(id);
    m_ElementStack.pop();
    return m_Error.empty() ? S_OK : E_FAIL;
}

void CXMLModelHandler::EndKnown(int id)
{
    switch (id) {
    case E_FRAME:
        // Steps back to the enclosing frame, so later siblings get the right parent.
        m_nFrame = m_Frames[m_nFrame].parent;
        break;
    case E_MESH:
        m_bInMesh = false;
        if (!m_Meshes.back().hasVertices)
            Fail("Mesh without NumberOfVertices");
        break;
    case E_INDEX:
        ++m_nIndex;
        break;
    case E_SUBMESH: {
        std::vector<tModelFileSubMesh>& subMeshes = m_Meshes.back().mesh.subMeshes;
        if (!m_bHasIndices)
            return Fail("SubMesh without NumberOfIndices");
        // The array is empty until NumberOfSubMeshes is read, so every ID fails before that.
        // Submeshes may come in any order, as the ID and not the position picks the slot.
        if (m_nSubMesh >= subMeshes.size() || subMeshes[m_nSubMesh].read)
            return Fail("SubMesh ID out of range or repeated");
        // Hands the indices over without copying them.
        subMeshes[m_nSubMesh].indices.swap(m_Indices);
        subMeshes[m_nSubMesh].read = true;
        m_bHasIndices = false;
        break;
    }
    case E_SKIN_JOINT:
        m_Meshes.back().mesh.bones[m_nBone].inverseBind = m_InvBind;
        ++m_nBone;
        break;
    case E_WEIGHT:
        m_Meshes.back().mesh.weights.push_back(m_Weight);
        break;
    default:
        EndVertexPart(id);
        break;
    }
}

void CXMLModelHandler::EndVertexPart(int id)
{
    // Other ids must leave before CurrentVertex, which reads the latest mesh and would record an
    // error for elements outside a vertex.
    if (id != E_VERTEX && id != E_POSITION && id != E_NORMAL && id != E_UV)
        return;
    const uint32_t v = CurrentVertex();
    if (!m_Error.empty())
        return;
    tModelFileMesh& mesh = m_Meshes.back().mesh;
    switch (id) {
    case E_VERTEX:
        mesh.colors[v] = m_nColor;
        // Only the end of the Vertex advances the index, so its Position, Normal and UV all land
        // on the same vertex.
        ++m_nVertex;
        break;
    case E_POSITION:
        mesh.positions[v] = m_vWork;
        break;
    case E_NORMAL:
        mesh.normals[v] = m_vWork;
        break;
    default:
        if (m_nUnit > 3)
            return Fail("Texture unit above 3");
        // Unit 0 sets 0x10 and unit 3 sets 0x80.
        mesh.texFields |= 0x10u << m_nUnit;
        // Only the first use of a unit grows the array; vertices without a UV for it keep zeros.
        // Pairs are stored flat, so vertex 5 uses elements 10 and 11.
        mesh.texCoords[m_nUnit].resize(2 * static_cast<size_t>(mesh.numVertices));
        mesh.texCoords[m_nUnit][2 * v] = m_fU;
        mesh.texCoords[m_nUnit][2 * v + 1] = m_fV;
        break;
    }
}

HRESULT CXMLModelHandler::endDocument()
{
    if (m_Error.empty())
        Finish();
    // Set after a failure too, which is why Succeeded also tests the error.
    m_bDone = true;
    return m_Error.empty() ? S_OK : E_FAIL;
}

// Runs once, at the end of the document, because it moves the meshes and volumes out of the
// pending lists. A failure part way leaves m_Data incomplete, so it is only valid when Succeeded
// is true.
void CXMLModelHandler::Finish()
{
    m_Data = tModelFileData();
    m_Data.weightRule = WEIGHTS_XML;
    const size_t count = m_Frames.size();
    m_Data.joints.resize(count);
    for (const tFrame& frame : m_Frames) {
        if (!frame.named)
            return Fail("Frame without a name");
        // As many distinct IDs as frames, all below the count, fill every joint exactly once:
        // three frames must carry 0, 1 and 2, in any order.
        if (frame.id < 0 || static_cast<size_t>(frame.id) >= count)
            return Fail("Frame ID out of range");
        tModelFileJoint& joint = m_Data.joints[static_cast<size_t>(frame.id)];
        if (joint.read)
            return Fail("Repeated frame ID");
        joint.read = true;
        joint.name = frame.name;
        // Turns the index into the parent's ID. A parent starts before its children, so its ID has
        // already passed the checks above.
        joint.parent = frame.parent < 0 ? -1 : static_cast<int32_t>(m_Frames[frame.parent].id);
        joint.local = frame.local;
        joint.emitters = frame.emitters;
    }
    // The first frame of the document becomes the root, whatever its ID.
    if (count > 0)
        m_Data.root = static_cast<int32_t>(m_Frames[0].id);
    for (tPendingMesh& pending : m_Meshes) {
        tModelFileMesh& mesh = pending.mesh;
        mesh.joint = static_cast<uint32_t>(m_Frames[pending.frame].id);
        for (const tModelFileBone& bone : mesh.bones)
            if (bone.joint >= count)
                return Fail("Skin joint ID out of range");
        // A weight's joint is tested against the number of frames, not the mesh's bone list.
        for (const tModelFileWeight& weight : mesh.weights)
            if (weight.vertex >= mesh.numVertices || weight.joint >= count)
                return Fail("Weight vertex or joint out of range");
        for (const tModelFileSubMesh& subMesh : mesh.subMeshes) {
            if (!subMesh.read)
                return Fail("Missing SubMesh");
            for (uint32_t index : subMesh.indices)
                if (index >= mesh.numVertices)
                    return Fail("Vertex index out of range");
        }
        m_Data.meshes.push_back(std::move(mesh));
    }
    for (tPendingVolume& pending : m_Volumes) {
        pending.volume.joint = static_cast<uint32_t>(m_Frames[pending.frame].id);
        m_Data.volumes.push_back(std::move(pending.volume));
    }
}
