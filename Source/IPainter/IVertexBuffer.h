#pragma once
// A vertex buffer: one stream per vertex field (VertexField bits), kept in memory by
// the back end and, when cached, in device buffers that Update refreshes stream by
// stream as they are marked dirty. Made empty by IPainter::CreateVertexBuffer; the
// caller owns it, calls Destroy and then deletes it through the memory manager.
//
// Accessors take a vertex index below GetNumVertices, a texture set below 4, and work
// on a stream the buffer has; other calls read zeros and write nothing.

#include "MathTypes.h"
#include "PainterTypes.h"

class IVertexBuffer {
public:
    IVertexBuffer();
    virtual ~IVertexBuffer();

    virtual IVertexBuffer* Clone() = 0;
    virtual bool Create(unsigned fields, unsigned count, bool cached);
    virtual bool Destroy() = 0;
    virtual bool Update() = 0;
    virtual bool SetFields(unsigned fields);
    virtual bool Resize(unsigned count);
    virtual bool SetCached(bool cached);

    virtual unsigned GetColor(unsigned index) = 0;
    virtual void SetColor(unsigned index, unsigned color) = 0;
    virtual void SetColors(const unsigned* colors) = 0;
    virtual unsigned GetSecondaryColor(unsigned index) = 0;
    virtual void SetSecondaryColor(unsigned index, unsigned color) = 0;
    virtual void SetSecondaryColors(const unsigned* colors) = 0;
    virtual tVector3& GetNormal(tVector3& out, unsigned index) = 0;
    virtual void SetNormal(unsigned index, const tVector3& normal) = 0;
    virtual void SetNormals(const tVector3* normals) = 0;
    virtual tVector3& GetPosition(tVector3& out, unsigned index) = 0;
    virtual void SetPosition(unsigned index, const tVector3& position) = 0;
    virtual void SetPositions(const tVector3* positions) = 0;
    virtual float* GetTexCoord(float out[2], unsigned set, unsigned index) = 0;
    virtual void SetTexCoord(unsigned set, unsigned index, const float coord[2]) = 0;
    virtual void SetTexCoords(unsigned set, const float* coords) = 0;
    virtual tVector4& GetWeights(tVector4& out, unsigned index) = 0;
    virtual void SetWeights(unsigned index, const tVector4& weights) = 0;
    virtual void SetAllWeights(const tVector4* weights) = 0;
    virtual tVector4& GetBoneIndices(tVector4& out, unsigned index) = 0;
    virtual void SetBoneIndices(unsigned index, const tVector4& indices) = 0;
    virtual void SetAllBoneIndices(const tVector4* indices) = 0;

    unsigned GetNumVertices() const { return m_nNumVertices; }
    unsigned GetFields() const { return m_nFields; }
    // True when every bit of fields is present.
    bool HasField(unsigned fields) const { return (m_nFields & fields) == fields; }
    bool GetCached() const { return m_bCached; }
    unsigned GetCacheDirty() const { return m_nCacheDirty; }
    void SetCacheDirty(unsigned bits) { m_nCacheDirty |= bits; }
    // True when every bit of bits is dirty.
    bool IsCacheDirty(unsigned bits) const { return (m_nCacheDirty & bits) == bits; }
    void ClearCacheDirty(unsigned bits) { m_nCacheDirty &= ~bits; }

protected:
    IVertexBuffer(const IVertexBuffer& other) = default;
    IVertexBuffer& operator=(const IVertexBuffer& other) = default;

    unsigned m_nNumVertices;
    unsigned m_nFields;
    unsigned m_nCacheDirty;
    bool m_bCached;
};
