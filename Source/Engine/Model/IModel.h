#pragma once
// The shareable description of a 3D object as its file gives it: a tree of joints
// with local matrices, the meshes hung on the joints, the particle effects that play
// at joints and the collision volumes placed at joints. Loaded once as a resource of
// type 3 and read only afterwards. CreateInstance builds a placed copy in a scene.

#include "CResourceBucket.h"
#include "MathTypes.h"
#include "tModelFileData.h"

#include <cstdint>
#include <vector>

class CMesh;
class CSceneFrame;
class CModelInstance;
class IModelAppearance;
class IPainter;
class ISceneNode;

class IModel {
public:
    struct tSpatial {
        char* name = nullptr;
        bool box = true;  // false: a sphere centred on the joint's origin
        tVector3 min;
        tVector3 max;
        float radius = 0.0f;
    };

    struct tJoint {
        char* name = nullptr;
        uint32_t id = 0;  // the joint's index in the model's joint array
        // The bone position that drives this joint in the last skinned mesh read that
        // binds it; -1 when no skinned mesh does.
        int32_t skinSlot = -1;
        tMatrix4x4 local;
        tJoint* parent = nullptr;
        std::vector<tJoint*> children;  // owned by the model's array
        std::vector<CMesh*> meshes;
        std::vector<tSpatial*> volumes;
        std::vector<char*> emitters;  // particle effect file names
    };

    // The class for the text after the last '.' of the path, compared without regard
    // to case: "bin" binary, "x" DirectX text (loads nothing), "xml" XML; null for any
    // other or none. The caller runs Create with the same path.
    static IModel* GetModel(const char* path);

    IModel();
    virtual ~IModel();
    virtual bool Create(const char* path) = 0;
    // Frees every joint with its meshes, volumes and emitter names. Always true.
    virtual bool Destroy();

    uint32_t GetNumFrames() const { return m_nNumJoints; }
    const tJoint* GetRoot() const { return m_pRoot; }
    const tJoint* GetJoint(uint32_t i) const { return m_pJoints[i]; }
    // The first mesh, joints in ID order, whose name equals name without regard to case.
    const CMesh* GetMesh(const char* name) const;

    // A placed copy: one frame per joint under the root, with mesh, skin, emitter and
    // volume nodes; null for a model without a root joint. noMeshes leaves out the
    // mesh, skin and emitter nodes.
    CModelInstance* CreateInstance(ISceneNode* parent, const IModelAppearance* appearance, unsigned drawSet,
                                   bool noMeshes) const;

    IModel(const IModel&) = delete;
    IModel& operator=(const IModel&) = delete;

protected:
    // Makes the joints, meshes (buffers through the renderer) and volumes of a file
    // that passed every check. Without a renderer no mesh can be made: the model then
    // keeps its joints and volumes only, which is no error (a server needs no more);
    // the log notes it for the file at path.
    void Build(const tModelFileData& data, IPainter* renderer, const char* path);
    // Logs a refused file.
    static void ReportRefused(const char* what);

    char* m_pName;
    uint32_t m_nNumJoints;
    tJoint* m_pRoot;
    tJoint** m_pJoints;
    CResourceBucket m_Bucket;

private:
    ISceneNode* CreateSceneFromFrame(const tJoint* joint, ISceneNode** table, CModelInstance* instance,
                                     const IModelAppearance* appearance, unsigned drawSet, bool noMeshes) const;
    void FillFrame(CSceneFrame* frame, const tJoint* joint, ISceneNode** table, CModelInstance* instance,
                   const IModelAppearance* appearance, unsigned drawSet, bool noMeshes) const;
    void AddMeshNodes(const tJoint* joint, ISceneNode* frame, CModelInstance* instance,
                      const IModelAppearance* appearance, unsigned drawSet) const;
    CMesh* BuildMesh(const tModelFileMesh& mesh, ModelWeightRule rule, IPainter* renderer);
};
