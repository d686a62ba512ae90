#pragma once
// An index buffer: 32-bit vertex indices in memory and, when cached, a device copy
// that Update refreshes. Made empty by IPainter::CreateIndexBuffer; the caller owns it,
// calls Destroy and then deletes it through the memory manager.

class IIndexBuffer {
public:
    IIndexBuffer();
    virtual ~IIndexBuffer();

    virtual IIndexBuffer* Clone() = 0;
    // Null indices give count zeros for the caller to fill through GetIndices.
    virtual bool Create(unsigned count, const unsigned* indices, bool cached);
    virtual bool Destroy();
    virtual bool Update() = 0;
    // Keeps the first min(old, new) indices; the rest are zero.
    virtual bool Resize(unsigned count);
    virtual bool SetCached(bool cached);

    unsigned* GetIndices() const { return m_pIndices; }
    unsigned GetNumIndices() const { return m_nNumIndices; }
    // Indices below GetNumIndices; others read 0 and are not written.
    unsigned GetIndex(unsigned i) const;
    void SetIndex(unsigned i, unsigned value);
    // Copies count values (at most the buffer's count).
    void SetIndices(const unsigned* source, unsigned count);
    bool GetCached() const { return m_bCached; }
    bool GetCacheDirty() const { return m_bCacheDirty; }
    void SetCacheDirty(bool dirty) { m_bCacheDirty = dirty; }
    void ClearCacheDirty() { m_bCacheDirty = false; }

protected:
    // Copies the indices into a new array (dirty cleared); the back end's Clone builds on it.
    IIndexBuffer(const IIndexBuffer& other);
    IIndexBuffer& operator=(const IIndexBuffer& other);

    void FreeIndices();

    unsigned* m_pIndices;
    unsigned m_nNumIndices;
    bool m_bCached;
    bool m_bCacheDirty;
};
