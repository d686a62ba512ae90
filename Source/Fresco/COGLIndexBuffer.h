#pragma once
// An index buffer with, when cached, an element-array buffer object of static-draw
// usage that Update refreshes in place.

#include "IIndexBuffer.h"

class COGLIndexBuffer : public IIndexBuffer {
public:
    COGLIndexBuffer();
    ~COGLIndexBuffer() override;
    COGLIndexBuffer(const COGLIndexBuffer&) = delete;
    COGLIndexBuffer& operator=(const COGLIndexBuffer&) = delete;

    IIndexBuffer* Clone() override;
    bool Create(unsigned count, const unsigned* indices, bool cached) override;
    bool Destroy() override;
    bool Update() override;
    bool Resize(unsigned count) override;
    bool SetCached(bool cached) override;

    unsigned GetBufferName() const { return m_nBuffer; }

private:
    void MakeDeviceBuffer();
    void DeleteDeviceBuffer();

    unsigned m_nBuffer;
};

// Whether vertex-buffer objects exist on this device.
bool HasVertexBufferObjects();
