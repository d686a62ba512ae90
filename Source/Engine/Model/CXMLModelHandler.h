#pragma once
// Reads the XML model form into model file records while the parser walks the
// document. Element names compare without regard to case, a value is the first
// token of an element's text, unknown elements are skipped with what they hold
// (Header, Model and Frame are recognised at any depth).
//
// Nothing is linked into a model here: the joint array is sized from the IDs the
// Frames carry and built only after the whole document was read and checked, so a
// refused document leaves no half-built model and nothing is freed twice.

#include "IPYXSaxHandler.h"
#include "tModelFileData.h"

#include <cstddef>
#include <string>
#include <vector>

class CXMLModelHandler : public IPYXSaxHandler {
public:
    static constexpr size_t kMaxText = 1023;

    CXMLModelHandler();
    ~CXMLModelHandler() override;

    // No count in the document may exceed this (the file's size in bytes: every
    // vertex, index and bone takes at least one byte), so a lying count never makes
    // a large allocation.
    void SetCountLimit(size_t limit) { m_nCountLimit = limit; }

    HRESULT endDocument() override;
    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    // After the parse: true when the document was complete and passed every check;
    // then GetData holds it. Otherwise GetError says why.
    bool Succeeded() const { return m_bDone && m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }
    const tModelFileData& GetData() const { return m_Data; }

private:
    struct tFrame {
        std::string name;
        bool named = false;
        int64_t id = -1;
        int parent = -1;  // index in m_Frames; -1 for none
        tMatrix4x4 local;
        std::vector<std::string> emitters;
    };
    struct tPendingMesh {
        tModelFileMesh mesh;
        int frame = -1;
        bool hasVertices = false;
        uint32_t numSubMeshes = 0;
    };
    struct tPendingVolume {
        tModelFileVolume volume;
        int frame = -1;
    };

    int ElementId(const char* name, int parent) const;
    void StartKnown(int id);
    void EndKnown(int id);
    void Text(int id, const std::string& token);
    void VertexText(int id, const std::string& token);
    void SkinText(int id, const std::string& token);
    void VolumeText(int id, const std::string& token);
    void EndVertexPart(int id);
    void Finish();
    // Records the first error; the parse stops at the event's answer.
    void Fail(const std::string& what);
    uint32_t ReadCount(const std::string& token);
    uint32_t CurrentVertex();

    size_t m_nCountLimit;
    std::string m_Error;
    bool m_bDone;
    tModelFileData m_Data;

    std::vector<tFrame> m_Frames;
    int m_nFrame;
    std::vector<tPendingMesh> m_Meshes;
    bool m_bInMesh;
    std::vector<tPendingVolume> m_Volumes;

    uint32_t m_nVertex;
    tVector3 m_vWork;
    uint32_t m_nColor;
    int m_nVectorOwner;  // the Position, Normal, Min or Max whose X, Y, Z are read
    uint32_t m_nUnit;
    float m_fU;
    float m_fV;

    uint32_t m_nSubMesh;
    bool m_bHasIndices;
    std::vector<uint32_t> m_Indices;
    uint32_t m_nIndex;

    uint32_t m_nBoneCount;
    uint32_t m_nBone;
    tMatrix4x4 m_InvBind;
    tModelFileWeight m_Weight;
};
