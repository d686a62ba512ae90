#pragma once
// A vertex buffer whose streams live in memory arrays and, when cached, in array-buffer
// objects of static-draw usage. The colour stream is always present (white at start).
// Update uploads only the streams marked dirty, each whole.

#include "IVertexBuffer.h"

class COGLVertexBuffer : public IVertexBuffer {
public:
    // Device-buffer slots by stream.
    enum Stream : unsigned {
        STREAM_COLOR = 0,
        STREAM_NORMAL = 1,
        STREAM_POSITION = 2,
        STREAM_SECONDARY_COLOR = 3,
        STREAM_TEXCOORD0 = 4,  // sets 0 to 8 in slots 4 to 12; sets 0 to 3 are used
        STREAM_WEIGHTS = 13,
        STREAM_BONE_INDICES = 14,
        NUM_STREAMS = 15
    };

    COGLVertexBuffer();
    ~COGLVertexBuffer() override;
    COGLVertexBuffer(const COGLVertexBuffer&) = delete;
    COGLVertexBuffer& operator=(const COGLVertexBuffer&) = delete;

    IVertexBuffer* Clone() override;
    bool Create(unsigned fields, unsigned count, bool cached) override;
    bool Destroy() override;
    bool Update() override;
    bool SetFields(unsigned fields) override;
    bool Resize(unsigned count) override;
    bool SetCached(bool cached) override;

    unsigned GetColor(unsigned index) override;
    void SetColor(unsigned index, unsigned color) override;
    void SetColors(const unsigned* colors) override;
    unsigned GetSecondaryColor(unsigned index) override;
    void SetSecondaryColor(unsigned index, unsigned color) override;
    void SetSecondaryColors(const unsigned* colors) override;
    tVector3& GetNormal(tVector3& out, unsigned index) override;
    void SetNormal(unsigned index, const tVector3& normal) override;
    void SetNormals(const tVector3* normals) override;
    tVector3& GetPosition(tVector3& out, unsigned index) override;
    void SetPosition(unsigned index, const tVector3& position) override;
    void SetPositions(const tVector3* positions) override;
    float* GetTexCoord(float out[2], unsigned set, unsigned index) override;
    void SetTexCoord(unsigned set, unsigned index, const float coord[2]) override;
    void SetTexCoords(unsigned set, const float* coords) override;
    tVector4& GetWeights(tVector4& out, unsigned index) override;
    void SetWeights(unsigned index, const tVector4& weights) override;
    void SetAllWeights(const tVector4* weights) override;
    tVector4& GetBoneIndices(tVector4& out, unsigned index) override;
    void SetBoneIndices(unsigned index, const tVector4& indices) override;
    void SetAllBoneIndices(const tVector4* indices) override;

    // What the draws feed from: the device buffer of a stream (0 = none) and its array.
    unsigned GetBufferName(unsigned stream) const { return stream < NUM_STREAMS ? m_nBuffers[stream] : 0; }
    const void* GetStreamData(unsigned stream) const;
    // Device buffers deleted so far by any vertex buffer: OpenGL hands a deleted name out
    // again, so arrays remembered as pointing at a name are stale once this changes.
    static unsigned GetDeletedBuffers() { return m_nDeletedBuffers; }

private:
    struct tStreamInfo {
        unsigned field;
        unsigned stream;
        unsigned elementBytes;
    };
    // The streams in upload order.
    static const tStreamInfo kStreams[];

    template <typename T>
    T* Array(unsigned stream) const
    {
        return reinterpret_cast<T*>(m_pArrays[stream]);
    }
    void AllocateStream(const tStreamInfo& info, unsigned count);
    void FreeStream(unsigned stream);
    void MakeDeviceBuffer(const tStreamInfo& info);
    void DeleteDeviceBuffer(unsigned stream);
    bool Valid(unsigned field, unsigned index) const { return HasField(field) && index < m_nNumVertices; }

    static unsigned m_nDeletedBuffers;

    unsigned m_nBuffers[NUM_STREAMS];
    // One memory array per stream (count elements, memory manager), null when absent.
    unsigned char* m_pArrays[NUM_STREAMS];
};
