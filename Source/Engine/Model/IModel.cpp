/*
 * Turns checked file records into a joint tree, and that tree into scene nodes. Build makes the
 * joints first and then hangs meshes and volumes on them by joint index. CreateInstance later
 * walks down from the root: CreateSceneFromFrame and FillFrame call each other once per joint, and
 * AddMeshNodes adds what is drawn. The joint array owns the joints, while parent, children and
 * root pointers only borrow them. A joint's id indexes both that array and the node table of an
 * instance.
 */
#include "IModel.h"

#include "CBINModel.h"
#include "CLog.h"
#include "CMesh.h"
#include "CModelInstance.h"
#include "CParticleEmitter.h"
#include "CSceneEmitter.h"
#include "CSceneMesh.h"
#include "CSceneSkin.h"
#include "CSceneSpatial.h"
#include "CXMLModel.h"
#include "CXModel.h"
#include "IModelAppearance.h"
#include "IPainter.h"
#include "IIndexBuffer.h"
#include "IVertexBuffer.h"
#include "PainterTypes.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <cstring>
#include <string>

namespace {

// The extra char carries the terminator, so an empty string still gets an allocation of its own.
// The model owns the copy and releases it through FreeString.
char* CopyString(const std::string& text)
{
    char* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

template <typename T>
T* MakeObject()
{
    T* object = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
}

// Strings of one character or more are arrays, the empty one a single char: both
// are freed through the one DeleteObject.
void FreeString(char*& text)
{
    CMemManager::GetInstance()->DeleteObject(text);
}

void NoteMeshesLeftOut(const char* path)
{
    // A null path is replaced by empty text, because appending a null pointer to a std::string is
    // undefined.
    const std::string text = std::string("IModel::Build(): No renderer: the meshes of ") + (path ? path : "") +
                             " are left out";
    CLog::GetInstance()->CreateNode("ModelInfo", text.c_str(), nullptr);
}

}  // namespace

IModel* IModel::GetModel(const char* path)
{
    // The search covers the whole path, folders included: "a.b/tree" gives the extension "b/tree",
    // which matches no class and so returns null.
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    if (dot == nullptr)
        return nullptr;
    const char* extension = dot + 1;
    if (PYX::StrICmp(extension, "bin") == 0)
        return MakeObject<CBINModel>();
    if (PYX::StrICmp(extension, "x") == 0)
        return MakeObject<CXModel>();
    if (PYX::StrICmp(extension, "xml") == 0)
        return MakeObject<CXMLModel>();
    return nullptr;
}

IModel::IModel() : m_pName(nullptr), m_nNumJoints(0), m_pRoot(nullptr), m_pJoints(nullptr) {}

IModel::~IModel()
{
    // Virtual dispatch no longer reaches a derived class from here, so the call names the version
    // that runs.
    IModel::Destroy();
}

// Frees from the inside out: what a joint holds, then the joint, then the array. Children are not
// followed, because each is also an entry of the array and would be freed twice.
bool IModel::Destroy()
{
    FreeString(m_pName);
    if (m_pJoints != nullptr) {
        CMemManager* memory = CMemManager::GetInstance();
        for (uint32_t i = 0; i < m_nNumJoints; ++i) {
            // A reference, so that DeleteObject receives the array's own slot and not a copy of
            // the pointer.
            tJoint*& joint = m_pJoints[i];
            if (joint == nullptr)
                continue;
            FreeString(joint->name);
            for (CMesh*& mesh : joint->meshes) {
                mesh->Destroy();
                memory->DeleteObject(mesh);
            }
            for (char*& emitter : joint->emitters)
                FreeString(emitter);
            for (tSpatial*& volume : joint->volumes) {
                FreeString(volume->name);
                memory->DeleteObject(volume);
            }
            memory->DeleteObject(joint);
        }
        // A single-joint array is one object, not an array, to the memory manager.
        memory->DeleteObject(m_pJoints);
    }
    // Nothing may reach the freed joints through the model any more.
    m_pRoot = nullptr;
    return true;
}

// The exception is built and processed but not thrown, so control returns to the caller, which
// must still fail its own load. The line recorded is the one in this function, so the text in what
// has to tell the refusals apart.
void IModel::ReportRefused(const char* what)
{
    PYX::CException(what, "IModel", __LINE__).Process();
}

const CMesh* IModel::GetMesh(const char* name) const
{
    if (name == nullptr || m_pJoints == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < m_nNumJoints; ++i) {
        if (m_pJoints[i] == nullptr)
            continue;
        // Meshes without a name are passed over before the comparison, so they can't be found this
        // way.
        for (const CMesh* mesh : m_pJoints[i]->meshes)
            if (mesh->GetName() != nullptr && PYX::StrICmp(mesh->GetName(), name) == 0)
                return mesh;
    }
    return nullptr;
}

// The joint, parent and root indices in data are used without a range check, so the reader must
// have checked them before. Expects a model that holds no joints yet, since the array pointer is
// overwritten.
void IModel::Build(const tModelFileData& data, IPainter* renderer, const char* path)
{
    CMemManager* memory = CMemManager::GetInstance();
    // Without joints there is nothing to hang meshes or volumes on, so both are ignored and the
    // root stays null.
    m_nNumJoints = static_cast<uint32_t>(data.joints.size());
    if (m_nNumJoints == 0)
        return;
    memory->AllocateObjectDirect(m_pJoints, static_cast<int>(m_nNumJoints));
    for (uint32_t i = 0; i < m_nNumJoints; ++i) {
        tJoint* joint = MakeObject<tJoint>();
        m_pJoints[i] = joint;
        joint->name = CopyString(data.joints[i].name);
        joint->id = i;
        joint->local = data.joints[i].local;
        for (const std::string& emitter : data.joints[i].emitters)
            joint->emitters.push_back(CopyString(emitter));
    }
    // Parents are linked in a second pass because a parent may have a higher ID than its child:
    // joint 0 with parent 2 needs joint 2 to exist already. Children end up in ascending ID order.
    for (uint32_t i = 0; i < m_nNumJoints; ++i) {
        const int32_t parent = data.joints[i].parent;
        if (parent < 0)
            continue;
        m_pJoints[i]->parent = m_pJoints[parent];
        m_pJoints[parent]->children.push_back(m_pJoints[i]);
    }
    // Several joints may have no parent, but only this one starts an instance. Trees under other
    // roots stay in the array, where GetMesh still finds their meshes, yet they get no scene
    // nodes.
    m_pRoot = data.root >= 0 ? m_pJoints[data.root] : nullptr;
    if (renderer == nullptr && !data.meshes.empty())
        NoteMeshesLeftOut(path);
    for (const tModelFileMesh& mesh : data.meshes) {
        if (renderer == nullptr)
            break;
        // A later mesh overwrites the slot: a joint that is bone 2 of one mesh and bone 0 of the
        // next ends with 0. The vertex weights don't depend on it, as they are matched against
        // each mesh's own bone list.
        for (size_t bone = 0; bone < mesh.bones.size(); ++bone)
            m_pJoints[mesh.bones[bone].joint]->skinSlot = static_cast<int32_t>(bone);
        m_pJoints[mesh.joint]->meshes.push_back(BuildMesh(mesh, data.weightRule, renderer));
    }
    // Volumes need no renderer, so this loop runs even when the meshes were left out.
    for (const tModelFileVolume& volume : data.volumes) {
        tSpatial* record = MakeObject<tSpatial>();
        record->name = CopyString(volume.name);
        record->box = volume.box;
        record->min = volume.min;
        record->max = volume.max;
        record->radius = volume.radius;
        m_pJoints[volume.joint]->volumes.push_back(record);
    }
}

// Fills one vertex buffer for the whole mesh and one index buffer per submesh. The position,
// normal and colour arrays must hold at least numVertices entries, since they are read without a
// check.
CMesh* IModel::BuildMesh(const tModelFileMesh& data, ModelWeightRule rule, IPainter* renderer)
{
    CMesh* mesh = MakeObject<CMesh>();
    mesh->SetName(data.name.c_str());
    mesh->SetID(data.id);
    IVertexBuffer* vb = renderer->CreateVertexBuffer();
    vb->Create(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_COLOR, data.numVertices, true);
    // The optional fields are added to those the buffer already reports, so position, normal and
    // colour are kept. They are set before the loop writes the vertices.
    unsigned fields = vb->GetFields() | data.texFields;
    if (data.skinned)
        fields |= VERTEX_WEIGHTS | VERTEX_BONE_INDICES;
    vb->SetFields(fields);
    for (uint32_t v = 0; v < data.numVertices; ++v) {
        vb->SetPosition(v, data.positions[v]);
        vb->SetNormal(v, data.normals[v]);
        // Each bit of texFields stands for one set: 0x50 is 0x10 and 0x40, so sets 0 and 2 are
        // written. A set holds two floats per vertex, so vertex 3 starts at float 6.
        for (unsigned set = 0; set < 4; ++set)
            if ((data.texFields & (VERTEX_TEXCOORD0 << set)) != 0 && !data.texCoords[set].empty())
                vb->SetTexCoord(set, v, &data.texCoords[set][2 * static_cast<size_t>(v)]);
        vb->SetColor(v, data.colors[v]);
    }
    if (data.skinned) {
        // The bone count is set before the bones are filled in by position. These positions are
        // the same numbers that the vertex bone indices below refer to.
        mesh->EnableSkinning(static_cast<unsigned>(data.bones.size()));
        for (size_t bone = 0; bone < data.bones.size(); ++bone)
            mesh->CreateSkinJoint(static_cast<unsigned>(bone), data.bones[bone].name.c_str(), data.bones[bone].joint,
                                  data.bones[bone].inverseBind);
        std::vector<tVector4> weights, boneIndices;
        BuildVertexWeights(data, rule, weights, boneIndices);
        for (uint32_t v = 0; v < data.numVertices; ++v) {
            vb->SetWeights(v, weights[v]);
            vb->SetBoneIndices(v, boneIndices[v]);
        }
    }
    // Comes after the last vertex write, so that the update covers weights and bone indices too.
    vb->Update();
    mesh->SetVB(vb);
    mesh->CreateSubMeshes(static_cast<unsigned>(data.subMeshes.size()));
    for (size_t k = 0; k < data.subMeshes.size(); ++k) {
        const std::vector<uint32_t>& indices = data.subMeshes[k].indices;
        IIndexBuffer* ib = renderer->CreateIndexBuffer();
        mesh->SetSubMeshIB(static_cast<unsigned>(k), ib);
        ib->Create(static_cast<unsigned>(indices.size()), nullptr, true);
        // Copies four bytes per index, so 3 indices take 12 bytes and the buffer must store them
        // at that width. An empty submesh still gets its buffer, only without a copy.
        if (!indices.empty() && ib->GetIndices() != nullptr)
            std::memcpy(ib->GetIndices(), indices.data(), indices.size() * sizeof(uint32_t));
        // The indices were written straight into the buffer's memory, so it is marked dirty by
        // hand before the update.
        ib->SetCacheDirty(true);
        ib->Update();
    }
    return mesh;
}

// Builds the whole node tree first and attaches it to parent last, so a failure leaves the
// caller's scene untouched. A null parent is allowed and gives a free-standing tree.
CModelInstance* IModel::CreateInstance(ISceneNode* parent, const IModelAppearance* appearance, unsigned drawSet,
                                       bool noMeshes) const
{
    CModelInstance* instance = MakeObject<CModelInstance>();
    // Set before the tree is built, because skin nodes are handed this instance while they are
    // created.
    instance->SetModel(this);
    ISceneNode** table = nullptr;
    if (m_nNumJoints > 0) {
        CMemManager::GetInstance()->AllocateObjectDirect(table, static_cast<int>(m_nNumJoints));
        // Joints that the root doesn't reach never write their entry, so it has to read as null.
        std::fill(table, table + m_nNumJoints, nullptr);
    }
    ISceneNode* root = nullptr;
    try {
        root = CreateSceneFromFrame(m_pRoot, table, instance, appearance, drawSet, noMeshes);
    } catch (...) {
        // The frames have already been deleted further down by the time the exception arrives,
        // which leaves the table and the instance to free here.
        CMemManager::GetInstance()->DeleteObject(table);
        CMemManager::GetInstance()->DeleteObject(instance);
        throw;
    }
    if (root == nullptr) {
        CMemManager::GetInstance()->DeleteObject(table);
        CMemManager::GetInstance()->DeleteObject(instance);
        return nullptr;
    }
    // Runs once the tree is complete, when the table holds the frame of every joint under the
    // root.
    instance->Create(this, root, table);
    if (parent != nullptr)
        parent->AddChild(root);
    root->SetParent(parent);
    return instance;
}

// Returns the frame for joint with its subtree below it, not yet attached to a parent. On an
// exception each level deletes its own frame and rethrows. The frame that failed was not yet a
// child of the one above, so no node is deleted twice.
ISceneNode* IModel::CreateSceneFromFrame(const tJoint* joint, ISceneNode** table, CModelInstance* instance,
                                         const IModelAppearance* appearance, unsigned drawSet, bool noMeshes) const
{
    if (joint == nullptr)
        return nullptr;
    CSceneFrame* frame = MakeObject<CSceneFrame>();
    try {
        FillFrame(frame, joint, table, instance, appearance, drawSet, noMeshes);
    } catch (...) {
        // A shader or resource error leaves no half-built subtree behind; the frame
        // deletes the children already hung on it.
        ISceneNode* node = frame;
        CMemManager::GetInstance()->DeleteObject(node);
        throw;
    }
    return frame;
}

void IModel::FillFrame(CSceneFrame* frame, const tJoint* joint, ISceneNode** table, CModelInstance* instance,
                       const IModelAppearance* appearance, unsigned drawSet, bool noMeshes) const
{
    frame->SetLocal(joint->local);
    frame->SetName(joint->name);
    // The frame is entered under its joint's ID, which lets the instance find it without a search.
    if (table != nullptr && joint->id < m_nNumJoints)
        table[joint->id] = frame;
    for (const tJoint* child : joint->children) {
        if (ISceneNode* node = CreateSceneFromFrame(child, table, instance, appearance, drawSet, noMeshes)) {
            // Each child is attached as soon as it is finished, so deleting this frame after a
            // later failure takes it along.
            frame->AddChild(node);
            node->SetParent(frame);
        }
    }
    // Emitters are made in AddMeshNodes as well, so they vanish together with the meshes, while
    // the collision volumes below remain.
    if (!noMeshes)
        AddMeshNodes(joint, frame, instance, appearance, drawSet);
    for (const tSpatial* record : joint->volumes) {
        if (record == nullptr)
            continue;
        CSceneSpatial* volume = MakeObject<CSceneSpatial>();
        volume->SetCollidable(true);
        volume->SetDynamic(false);
        volume->SetName(record->name);
        if (record->box)
            volume->SetupAABB(record->min, record->max);
        else
            volume->SetupSphere(tVector3(), record->radius);
        volume->SetPriority(0);
        frame->AddChild(volume);
        volume->SetParent(frame);
        // The draw set is cut to 8 bits: 256 would become 0.
        volume->SetDrawSet(static_cast<uint8_t>(drawSet), true);
    }
}

void IModel::AddMeshNodes(const tJoint* joint, ISceneNode* frame, CModelInstance* instance,
                          const IModelAppearance* appearance, unsigned drawSet) const
{
    for (const CMesh* mesh : joint->meshes) {
        // The same GetSkinned test picks the class here and guards the cast below, so the two must
        // stay in step.
        CSceneMesh* node = mesh->GetSkinned() ? MakeObject<CSceneSkin>() : MakeObject<CSceneMesh>();
        // The mesh ID is an index into the appearances: ID 2 needs at least 3 of them. A mesh
        // beyond the count keeps the node's own default.
        if (appearance != nullptr && appearance->GetNumMeshAppearances() > mesh->GetID())
            node->SetMeshAppearance(appearance->GetMeshAppearance(mesh->GetID()));
        node->SetMesh(mesh);
        if (mesh->GetSkinned())
            static_cast<CSceneSkin*>(node)->Create(instance, false);
        node->SetName(mesh->GetName());
        frame->AddChild(node);
        node->SetParent(frame);
        node->SetDrawSet(static_cast<uint8_t>(drawSet), true);
    }
    for (const char* name : joint->emitters) {
        if (name == nullptr)
            continue;
        CSceneEmitter* node = MakeObject<CSceneEmitter>();
        try {
            node->CreateEmitter(name);
        } catch (...) {
            // The node is not yet a child of the frame, so deleting the frame would not free it.
            CMemManager::GetInstance()->DeleteObject(node);
            throw;
        }
        node->SetName(name);
        // The emitter is touched only after CreateEmitter has returned. The begin colour becomes
        // its minimum and the end colour its maximum.
        if (appearance != nullptr) {
            node->GetEmitter()->SetEmitterColorMin(appearance->GetParticleBeginColor());
            node->GetEmitter()->SetEmitterColorMax(appearance->GetParticleEndColor());
        }
        frame->AddChild(node);
        node->SetParent(frame);
        node->SetDrawSet(static_cast<uint8_t>(drawSet), true);
    }
}
