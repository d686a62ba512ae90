/*
 * Logs the calls made on a renderer and its shaders as text in one vector that CRecordingPainter
 * owns. The shaders it creates append to that vector through a pointer, so painter and shader
 * lines stay interleaved in call order. State, matrix and mode calls run the IPainter version and
 * log its answer, while clears, target changes and draws answer from constants or null checks.
 * Textures and buffers come from CMemManager and log nothing after their creation. The vertex
 * buffer keeps one array per vertex field; Create and SetFields both lead to Resize, which sizes
 * those arrays from the field mask and the count.
 */
#pragma once
// A renderer for tests that draws nothing: it keeps the IPainter base behaviour (state
// cache, matrices, accessors) and records every call as one line of text, such as
// "SetAlphaState force=0 -> 1" or "DrawIndexedPrimitive 4 6", so a test can check
// the sequence of calls that code under test makes. Its resources are plain memory
// objects. Create with a null window makes no window at all. Header-only, so any test
// program can include it. Its shaders record into the renderer's list and must be
// deleted before the renderer.

#include "IBaseShader.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"

#include "CShaderException.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class CRecordingPainter : public IPainter {
public:
    // The two limits go straight into the base class members, so a test picks them and they hold
    // before Create has been called.
    explicit CRecordingPainter(unsigned maxLights = 4, unsigned maxTextures = 4);
    ~CRecordingPainter() override;

    // Returns the live list, not a snapshot: later calls on the painter or its shaders grow it,
    // and ClearCalls empties it. Copy it to compare two moments.
    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    // Empties the vector but keeps the same vector object, so shaders created earlier go on
    // recording into it.
    void ClearCalls() { m_Calls.clear(); }
    // Lines that start with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    using IPainter::Create;
    // Declaring Create here hides any other base overload of that name; the using declaration
    // above keeps those callable on this class.
    bool Create(WindowHandle window, int width, int height, bool windowed, const tBufferParams& params) override;
    bool AddTarget(WindowHandle window, int width, int height, const tBufferParams& params) override;
    bool RemoveTarget(WindowHandle window) override;
    bool SetTarget(WindowHandle window) override;
    bool Destroy() override;
    bool ChangeMode(WindowHandle& window, int width, int height, bool windowed, const tBufferParams& params) override;
    bool ClearDepthBuffer() override;
    bool ClearStencilBuffer() override;
    bool ClearColorBuffer() override;
    bool ClearAllBuffers() override;
    bool EnableMultisample() override;
    bool DisableMultisample() override;
    bool Present() override;
    bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) override;
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) override;
    bool DrawPrimitive(IVertexBuffer* buffer, unsigned primitive) override;
    bool SetTexture(int unit, ITexture* texture) override;
    bool DisableTexture(int unit) override;
    bool SetAlphaState(const CAlphaState& state, bool force) override;
    bool SetCullState(const CCullState& state, bool force) override;
    bool SetDepthState(const CDepthState& state, bool force) override;
    bool SetFillState(const CFillState& state, bool force) override;
    bool SetShadeState(const CShadeState& state, bool force) override;
    bool SetLightingState(const CLightingState& state, bool force) override;
    bool SetPointSpriteState(const CPointSpriteState& state, bool force) override;
    bool SetStencilState(const CStencilState& state, bool force) override;
    bool SetMaterialState(const CMaterialState& state, bool force) override;
    bool SetTextureState(int unit, const CTextureState& state, bool force) override;
    bool SetTextureCombineState(int unit, const CTextureCombineState& state, bool force) override;
    bool SetLightState(int index, const CLightState& state, bool force) override;
    bool SetMatrix(unsigned which, const tMatrix4x4& matrix) override;
    IVertexBuffer* CreateVertexBuffer() override;
    IIndexBuffer* CreateIndexBuffer() override;
    ITexture* CreateTexture() override;
    IBaseShader* CreateShader() override;
    void SetClearColor(unsigned color) override;

private:
    // Appends the call with its result and hands the result back, so an override can log and
    // return in one statement.
    bool Record(const std::string& call, bool result);
    // Shaders hold the address of this vector, so it has to stay a member that lives as long as
    // they do.
    std::vector<std::string> m_Calls;
};

// The plain-memory resources of the recording renderer.
class CRecordingTexture : public ITexture {
public:
    CRecordingTexture() = default;
    ITexture* Clone() override;
    void Update() override { ClearCacheDirty(); }
};

// The indices live in the base class; this class adds no storage of its own, only Clone and
// Update.
class CRecordingIndexBuffer : public IIndexBuffer {
public:
    CRecordingIndexBuffer() = default;
    IIndexBuffer* Clone() override;
    bool Update() override;
};

// Stores each vertex field in its own array, with the colour field always present whatever mask
// the caller asks for. Single-vertex reads of an absent field or an index past the end give zeros,
// and such writes are ignored without setting a dirty bit.
class CRecordingVertexBuffer : public IVertexBuffer {
public:
    CRecordingVertexBuffer() = default;
    ~CRecordingVertexBuffer() override;
    // Copying by value is ruled out; Clone is the way to duplicate a buffer, and it returns a
    // separate object from the memory manager.
    CRecordingVertexBuffer(const CRecordingVertexBuffer&) = delete;
    CRecordingVertexBuffer& operator=(const CRecordingVertexBuffer&) = delete;

    IVertexBuffer* Clone() override;
    bool Create(unsigned fields, unsigned count, bool cached) override;
    bool Destroy() override;
    bool Update() override;
    bool SetFields(unsigned fields) override;
    bool Resize(unsigned count) override;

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

private:
    // The index is compared with the vertex count, not with the array's own size. That relies on
    // Resize having sized the array of each present field from the same count.
    bool Valid(unsigned field, unsigned index) const { return HasField(field) && index < m_nNumVertices; }
    std::vector<unsigned> m_Colors, m_SecondaryColors;
    std::vector<tVector3> m_Normals, m_Positions;
    // One array for each coordinate set, two floats per vertex, so vertex 3 of a set occupies
    // elements 6 and 7.
    std::vector<float> m_TexCoords[kNumTexCoordSets];
    std::vector<tVector4> m_Weights, m_BoneIndices;
};

// Records its calls into the renderer's list; it has no program, so Bind and the
// setters only record.
class CRecordingShader : public IBaseShader {
public:
    // The list is borrowed and stays owned by the painter; the pointer is used without a null
    // check on each recorded call.
    explicit CRecordingShader(std::vector<std::string>* calls) : m_pCalls(calls) {}
    void LoadProgram(const char* file) override;
    void Bind() override;
    void Unbind() override;
    void AddParameter(const char* name) override;
    // This setter and those below log only the operation and the parameter name. The values are
    // dropped, and nothing checks that the name was registered with AddParameter.
    void SetParameter1f(const char* name, float) override { Record("SetParameter1f", name); }
    void SetParameter1fv(const char* name, const float*) override { Record("SetParameter1fv", name); }
    void SetParameter1d(const char* name, double) override { Record("SetParameter1d", name); }
    void SetParameter1dv(const char* name, const double*) override { Record("SetParameter1dv", name); }
    void SetParameter2f(const char* name, float, float) override { Record("SetParameter2f", name); }
    void SetParameter2fv(const char* name, const float*) override { Record("SetParameter2fv", name); }
    void SetParameter2d(const char* name, double, double) override { Record("SetParameter2d", name); }
    void SetParameter2dv(const char* name, const double*) override { Record("SetParameter2dv", name); }
    void SetParameter3f(const char* name, float, float, float) override { Record("SetParameter3f", name); }
    void SetParameter3fv(const char* name, const float*) override { Record("SetParameter3fv", name); }
    void SetParameter3d(const char* name, double, double, double) override { Record("SetParameter3d", name); }
    void SetParameter3dv(const char* name, const double*) override { Record("SetParameter3dv", name); }
    void SetParameter4f(const char* name, float, float, float, float) override { Record("SetParameter4f", name); }
    void SetParameter4fv(const char* name, const float*) override { Record("SetParameter4fv", name); }
    void SetParameter4d(const char* name, double, double, double, float) override { Record("SetParameter4d", name); }
    void SetParameter4dv(const char* name, const double*) override { Record("SetParameter4dv", name); }
    // The overload with a count is logged with "[]" so a test can tell it from the one below. The
    // prefix "SetMatrixParameterfr" finds both; with a space added it finds only the single-matrix
    // form.
    void SetMatrixParameterfr(const char* name, const float*, int) override { Record("SetMatrixParameterfr[]", name); }
    void SetMatrixParameterfr(const char* name, const float*) override { Record("SetMatrixParameterfr", name); }
    void SetParameterPointer(const char* name, int, unsigned, int, const void*) override
    {
        Record("SetParameterPointer", name);
    }
    void EnableClientState(const char* name) override { Record("EnableClientState", name); }
    void DisableClientState(const char* name) override { Record("DisableClientState", name); }
    void SetTextureParameter(const char* name, unsigned) override { Record("SetTextureParameter", name); }
    void EnableTextureParameter(const char* name) override { Record("EnableTextureParameter", name); }
    void DisableTextureParameter(const char* name) override { Record("DisableTextureParameter", name); }
    void SetStateMatrixParameter(const char* name, unsigned matrix, unsigned transform) override;

private:
    // Unlike the painter's Record, this adds no " -> " result, because the shader calls return
    // nothing.
    void Record(const char* operation, const char* name);
    std::vector<std::string>* m_pCalls;
};

// ---- implementation

inline CRecordingPainter::CRecordingPainter(unsigned maxLights, unsigned maxTextures)
{
    m_nMaxLights = maxLights;
    m_nMaxTextures = maxTextures;
}

inline CRecordingPainter::~CRecordingPainter() = default;

// Returns copies in call order, so the result survives ClearCalls. An empty prefix matches every
// line. A short prefix can catch more than one operation: "SetTexture" also finds "SetTextureState
// 0 ...", while "SetTexture " with a trailing space does not.
inline std::vector<std::string> CRecordingPainter::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

inline bool CRecordingPainter::Record(const std::string& call, bool result)
{
    // For example, "Present" with true becomes "Present -> 1".
    m_Calls.push_back(call + " -> " + (result ? "1" : "0"));
    return result;
}

inline bool CRecordingPainter::Create(WindowHandle window, int width, int height, bool windowed,
                                      const tBufferParams& params)
{
    // The line goes in before the base runs, so anything the base call records through this object
    // follows it. It carries no result, and it is present even when the base answers false.
    m_Calls.push_back("Create " + std::to_string(width) + "x" + std::to_string(height));
    return IPainter::Create(window, width, height, windowed, params);
}

inline bool CRecordingPainter::AddTarget(WindowHandle, int width, int height, const tBufferParams&)
{
    // The window and buffer parameters are ignored and the answer is always true; no target is
    // kept.
    return Record("AddTarget " + std::to_string(width) + "x" + std::to_string(height), true);
}

inline bool CRecordingPainter::RemoveTarget(WindowHandle)
{
    return Record("RemoveTarget", true);
}

inline bool CRecordingPainter::SetTarget(WindowHandle)
{
    return Record("SetTarget", true);
}

inline bool CRecordingPainter::Destroy()
{
    // The base call is an argument, so it finishes before the line is added; anything it records
    // through this object would come before "Destroy".
    return Record("Destroy", IPainter::Destroy());
}

inline bool CRecordingPainter::ChangeMode(WindowHandle& window, int width, int height, bool windowed,
                                          const tBufferParams& params)
{
    // The bool is promoted to int by to_string, giving lines such as "ChangeMode 800x600
    // windowed=1 -> 1". The window is passed on by reference, so the base can change the caller's
    // handle.
    return Record("ChangeMode " + std::to_string(width) + "x" + std::to_string(height) + " windowed=" +
                      std::to_string(windowed),
                  IPainter::ChangeMode(window, width, height, windowed, params));
}

// The clears, the multisample switches and Present have no state behind them: they log and always
// answer true.
inline bool CRecordingPainter::ClearDepthBuffer() { return Record("ClearDepthBuffer", true); }
inline bool CRecordingPainter::ClearStencilBuffer() { return Record("ClearStencilBuffer", true); }
inline bool CRecordingPainter::ClearColorBuffer() { return Record("ClearColorBuffer", true); }
inline bool CRecordingPainter::ClearAllBuffers() { return Record("ClearAllBuffers", true); }
inline bool CRecordingPainter::EnableMultisample() { return Record("EnableMultisample", true); }
inline bool CRecordingPainter::DisableMultisample() { return Record("DisableMultisample", true); }
inline bool CRecordingPainter::Present() { return Record("Present", true); }

inline bool CRecordingPainter::DrawIndexedArray(const unsigned*, IVertexBuffer* buffer, unsigned primitive, int count)
{
    // Only the vertex buffer decides the answer; the index array is never read, and count is
    // logged as given.
    return Record("DrawIndexedArray " + std::to_string(primitive) + " " + std::to_string(count), buffer != nullptr);
}

inline bool CRecordingPainter::DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive)
{
    // A missing index buffer is logged as count 0 instead of being dereferenced, and either
    // pointer being null makes the answer false. Six indices with primitive 4 and both buffers
    // present give "DrawIndexedPrimitive 4 6 -> 1".
    return Record("DrawIndexedPrimitive " + std::to_string(primitive) + " " +
                      std::to_string(indices ? indices->GetNumIndices() : 0),
                  indices != nullptr && buffer != nullptr);
}

inline bool CRecordingPainter::DrawPrimitive(IVertexBuffer* buffer, unsigned primitive)
{
    // The result separates a missing buffer from an empty one: null gives "DrawPrimitive 4 0 ->
    // 0", a buffer without vertices "DrawPrimitive 4 0 -> 1".
    return Record("DrawPrimitive " + std::to_string(primitive) + " " +
                      std::to_string(buffer ? buffer->GetNumVertices() : 0),
                  buffer != nullptr);
}

inline bool CRecordingPainter::SetTexture(int unit, ITexture* texture)
{
    // A null texture is logged with result 0 and is not turned into a DisableTexture call. The
    // texture itself is not kept.
    return Record("SetTexture " + std::to_string(unit), texture != nullptr);
}

inline bool CRecordingPainter::DisableTexture(int unit)
{
    return Record("DisableTexture " + std::to_string(unit), true);
}

// Defines one state setter. #Name turns the method name into the logged text, so the two cannot
// drift apart, and the result is whatever the base setter answered. The contents of the state are
// not logged. The indexed variant further down adds the unit or light number, as in "SetLightState
// 2 force=1 -> 1".
#define PYX_RECORD_STATE(Name, Type)                                                                 \
    inline bool CRecordingPainter::Name(const Type& state, bool force)                               \
    {                                                                                                \
        return Record(std::string(#Name " force=") + (force ? "1" : "0"), IPainter::Name(state, force)); \
    }
PYX_RECORD_STATE(SetAlphaState, CAlphaState)
PYX_RECORD_STATE(SetCullState, CCullState)
PYX_RECORD_STATE(SetDepthState, CDepthState)
PYX_RECORD_STATE(SetFillState, CFillState)
PYX_RECORD_STATE(SetShadeState, CShadeState)
PYX_RECORD_STATE(SetLightingState, CLightingState)
PYX_RECORD_STATE(SetPointSpriteState, CPointSpriteState)
PYX_RECORD_STATE(SetStencilState, CStencilState)
PYX_RECORD_STATE(SetMaterialState, CMaterialState)
#undef PYX_RECORD_STATE

#define PYX_RECORD_INDEXED_STATE(Name, Type)                                                                 \
    inline bool CRecordingPainter::Name(int index, const Type& state, bool force)                            \
    {                                                                                                        \
        return Record(std::string(#Name " ") + std::to_string(index) + " force=" + (force ? "1" : "0"),      \
                      IPainter::Name(index, state, force));                                                  \
    }
PYX_RECORD_INDEXED_STATE(SetTextureState, CTextureState)
PYX_RECORD_INDEXED_STATE(SetTextureCombineState, CTextureCombineState)
PYX_RECORD_INDEXED_STATE(SetLightState, CLightState)
#undef PYX_RECORD_INDEXED_STATE

inline bool CRecordingPainter::SetMatrix(unsigned which, const tMatrix4x4& matrix)
{
    // Logs which matrix was set, not its elements; those go only to the base.
    return Record("SetMatrix " + std::to_string(which), IPainter::SetMatrix(which, matrix));
}

inline IVertexBuffer* CRecordingPainter::CreateVertexBuffer()
{
    // The null pointer is there for its type, which tells AllocateObjectDirect what class to make.
    CRecordingVertexBuffer* buffer = nullptr;
    Record("CreateVertexBuffer", true);
    return CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
}

inline IIndexBuffer* CRecordingPainter::CreateIndexBuffer()
{
    CRecordingIndexBuffer* buffer = nullptr;
    Record("CreateIndexBuffer", true);
    return CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
}

inline ITexture* CRecordingPainter::CreateTexture()
{
    CRecordingTexture* texture = nullptr;
    Record("CreateTexture", true);
    return CMemManager::GetInstance()->AllocateObjectDirect(texture, 1);
}

inline IBaseShader* CRecordingPainter::CreateShader()
{
    Record("CreateShader", true);
    // The shader's constructor needs the list, so the object is built with new and then handed to
    // the memory manager, unlike the default-constructed buffers and textures.
    return CMemManager::GetInstance()->AddObject(new CRecordingShader(&m_Calls), 1);
}

inline void CRecordingPainter::SetClearColor(unsigned color)
{
    IPainter::SetClearColor(color);
    char text[32];
    // Always eight hexadecimal digits, so 0xFF is logged as "SetClearColor 0x000000FF". The text
    // takes 24 characters and its terminator, which fits the 32 bytes. There is no result suffix.
    std::snprintf(text, sizeof text, "SetClearColor 0x%08X", color);
    m_Calls.push_back(text);
}

inline ITexture* CRecordingTexture::Clone()
{
    CRecordingTexture* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    // The qualified call copies the base part only, which is the whole texture, since this class
    // has no fields of its own. A field added here would have to be copied here as well.
    copy->ITexture::operator=(*this);
    return copy;
}

inline IIndexBuffer* CRecordingIndexBuffer::Clone()
{
    CRecordingIndexBuffer* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    copy->IIndexBuffer::operator=(*this);
    return copy;
}

inline bool CRecordingIndexBuffer::Update()
{
    // An uncached or empty buffer is refused, and its dirty state is left as it was.
    if (!m_bCached || m_nNumIndices == 0)
        return false;
    ClearCacheDirty();
    return true;
}

inline CRecordingVertexBuffer::~CRecordingVertexBuffer() = default;

inline IVertexBuffer* CRecordingVertexBuffer::Clone()
{
    CRecordingVertexBuffer* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    // The base part brings over what HasField and the vertex count depend on; the arrays below
    // must match it, or Valid would accept indices the copy does not hold. A new array member
    // needs a line here too.
    copy->IVertexBuffer::operator=(*this);
    copy->m_Colors = m_Colors;
    copy->m_SecondaryColors = m_SecondaryColors;
    copy->m_Normals = m_Normals;
    copy->m_Positions = m_Positions;
    for (unsigned set = 0; set < kNumTexCoordSets; ++set)
        copy->m_TexCoords[set] = m_TexCoords[set];
    copy->m_Weights = m_Weights;
    copy->m_BoneIndices = m_BoneIndices;
    return copy;
}

inline bool CRecordingVertexBuffer::Create(unsigned fields, unsigned count, bool cached)
{
    // The colour bit is added before the base sees the mask. When the base refuses, the arrays are
    // left untouched.
    if (!IVertexBuffer::Create(fields | VERTEX_COLOR, count, cached))
        return false;
    // Called for its side effect: it goes through Resize, which gives each array its length. The
    // fill below needs m_Colors at full size, so it has to come after.
    SetFields(m_nFields);
    // Every vertex starts with all colour bits set, whereas vertices added by a later Resize start
    // with colour 0.
    std::fill(m_Colors.begin(), m_Colors.end(), 0xFFFFFFFFu);
    return true;
}

inline bool CRecordingVertexBuffer::Destroy()
{
    m_Colors.clear();
    m_SecondaryColors.clear();
    m_Normals.clear();
    m_Positions.clear();
    for (auto& set : m_TexCoords)
        set.clear();
    m_Weights.clear();
    m_BoneIndices.clear();
    return true;
}

inline bool CRecordingVertexBuffer::Update()
{
    if (!m_bCached || m_nNumVertices == 0)
        return false;
    // All field bits are dropped at once; the setters raise them again one field at a time.
    m_nCacheDirty = 0;
    return true;
}

inline bool CRecordingVertexBuffer::SetFields(unsigned fields)
{
    // The mask must change first, because Resize asks HasField which arrays to keep.
    const bool result = IVertexBuffer::SetFields(fields | VERTEX_COLOR);
    // Same count, new mask: arrays of removed fields are emptied, those of added fields grow to
    // the vertex count, and the values of fields that stay are kept.
    Resize(m_nNumVertices);
    return result;
}

inline bool CRecordingVertexBuffer::Resize(unsigned count)
{
    const bool changed = IVertexBuffer::Resize(count);
    // Widened to size_t so that the multiplication by per below is done in that type and not in
    // unsigned.
    const size_t n = count;
    // Generic over the element type, so one helper serves the integer, float and vector arrays. A
    // field missing from the mask gets length 0. With 4 vertices, a present coordinate set gets 4
    // * 2 = 8 floats and the colours get 4 elements.
    auto fit = [&](auto& v, unsigned field, size_t per) { v.resize(HasField(field) ? n * per : 0); };
    fit(m_Colors, VERTEX_COLOR, 1);
    fit(m_SecondaryColors, VERTEX_SECONDARY_COLOR, 1);
    fit(m_Normals, VERTEX_NORMAL, 1);
    fit(m_Positions, VERTEX_POSITION, 1);
    for (unsigned set = 0; set < kNumTexCoordSets; ++set)
        fit(m_TexCoords[set], VertexTexCoordField(set), 2);
    fit(m_Weights, VERTEX_WEIGHTS, 1);
    fit(m_BoneIndices, VERTEX_BONE_INDICES, 1);
    // Set here whatever the base call did, so the count matches the array lengths just chosen; the
    // return value is still the base's.
    m_nNumVertices = count;
    return changed;
}

inline unsigned CRecordingVertexBuffer::GetColor(unsigned i) { return Valid(VERTEX_COLOR, i) ? m_Colors[i] : 0; }
inline void CRecordingVertexBuffer::SetColor(unsigned i, unsigned c)
{
    // A rejected write leaves the dirty mask alone, so a set bit means that at least one value was
    // stored. The other single-vertex setters follow the same pattern.
    if (Valid(VERTEX_COLOR, i)) {
        m_Colors[i] = c;
        SetCacheDirty(VERTEX_COLOR);
    }
}
inline void CRecordingVertexBuffer::SetColors(const unsigned* c)
{
    // A null source ends the loop at once and changes nothing. Otherwise the source must hold one
    // value for each vertex, as it is read up to the vertex count. The other bulk setters work the
    // same way.
    for (unsigned i = 0; c && i < m_nNumVertices; ++i)
        SetColor(i, c[i]);
}
inline unsigned CRecordingVertexBuffer::GetSecondaryColor(unsigned i)
{
    return Valid(VERTEX_SECONDARY_COLOR, i) ? m_SecondaryColors[i] : 0;
}
inline void CRecordingVertexBuffer::SetSecondaryColor(unsigned i, unsigned c)
{
    if (Valid(VERTEX_SECONDARY_COLOR, i)) {
        m_SecondaryColors[i] = c;
        SetCacheDirty(VERTEX_SECONDARY_COLOR);
    }
}
inline void CRecordingVertexBuffer::SetSecondaryColors(const unsigned* c)
{
    for (unsigned i = 0; c && i < m_nNumVertices; ++i)
        SetSecondaryColor(i, c[i]);
}
inline tVector3& CRecordingVertexBuffer::GetNormal(tVector3& out, unsigned i)
{
    // The caller's object is always overwritten, with a value-initialised vector when the field or
    // index is not valid, so no old content is left in it.
    out = Valid(VERTEX_NORMAL, i) ? m_Normals[i] : tVector3{};
    return out;
}
inline void CRecordingVertexBuffer::SetNormal(unsigned i, const tVector3& v)
{
    if (Valid(VERTEX_NORMAL, i)) {
        m_Normals[i] = v;
        SetCacheDirty(VERTEX_NORMAL);
    }
}
inline void CRecordingVertexBuffer::SetNormals(const tVector3* v)
{
    for (unsigned i = 0; v && i < m_nNumVertices; ++i)
        SetNormal(i, v[i]);
}
inline tVector3& CRecordingVertexBuffer::GetPosition(tVector3& out, unsigned i)
{
    out = Valid(VERTEX_POSITION, i) ? m_Positions[i] : tVector3{};
    return out;
}
inline void CRecordingVertexBuffer::SetPosition(unsigned i, const tVector3& v)
{
    if (Valid(VERTEX_POSITION, i)) {
        m_Positions[i] = v;
        SetCacheDirty(VERTEX_POSITION);
    }
}
inline void CRecordingVertexBuffer::SetPositions(const tVector3* v)
{
    for (unsigned i = 0; v && i < m_nNumVertices; ++i)
        SetPosition(i, v[i]);
}
inline float* CRecordingVertexBuffer::GetTexCoord(float out[2], unsigned set, unsigned i)
{
    // The set number is tested first, since it also indexes the fixed array of sets. A false
    // result makes both outputs 0.
    const bool ok = set < kNumTexCoordSets && Valid(VertexTexCoordField(set), i);
    out[0] = ok ? m_TexCoords[set][i * 2] : 0.0f;
    out[1] = ok ? m_TexCoords[set][i * 2 + 1] : 0.0f;
    return out;
}
inline void CRecordingVertexBuffer::SetTexCoord(unsigned set, unsigned i, const float coord[2])
{
    if (set < kNumTexCoordSets && Valid(VertexTexCoordField(set), i)) {
        m_TexCoords[set][i * 2] = coord[0];
        m_TexCoords[set][i * 2 + 1] = coord[1];
        // Each coordinate set has its own dirty bit, so writing set 1 does not mark set 0.
        SetCacheDirty(VertexTexCoordField(set));
    }
}
inline void CRecordingVertexBuffer::SetTexCoords(unsigned set, const float* coords)
{
    // The source is packed in pairs: vertex 2 is read from coords[4] and coords[5]. An unknown set
    // changes nothing, because SetTexCoord rejects each vertex.
    for (unsigned i = 0; coords && i < m_nNumVertices; ++i)
        SetTexCoord(set, i, coords + i * 2);
}
inline tVector4& CRecordingVertexBuffer::GetWeights(tVector4& out, unsigned i)
{
    out = Valid(VERTEX_WEIGHTS, i) ? m_Weights[i] : tVector4{};
    return out;
}
inline void CRecordingVertexBuffer::SetWeights(unsigned i, const tVector4& v)
{
    if (Valid(VERTEX_WEIGHTS, i)) {
        m_Weights[i] = v;
        SetCacheDirty(VERTEX_WEIGHTS);
    }
}
inline void CRecordingVertexBuffer::SetAllWeights(const tVector4* v)
{
    for (unsigned i = 0; v && i < m_nNumVertices; ++i)
        SetWeights(i, v[i]);
}
inline tVector4& CRecordingVertexBuffer::GetBoneIndices(tVector4& out, unsigned i)
{
    out = Valid(VERTEX_BONE_INDICES, i) ? m_BoneIndices[i] : tVector4{};
    return out;
}
inline void CRecordingVertexBuffer::SetBoneIndices(unsigned i, const tVector4& v)
{
    if (Valid(VERTEX_BONE_INDICES, i)) {
        m_BoneIndices[i] = v;
        SetCacheDirty(VERTEX_BONE_INDICES);
    }
}
inline void CRecordingVertexBuffer::SetAllBoneIndices(const tVector4* v)
{
    for (unsigned i = 0; v && i < m_nNumVertices; ++i)
        SetBoneIndices(i, v[i]);
}

inline void CRecordingShader::LoadProgram(const char* file)
{
    // Nothing is opened or compiled. The name is cut to fit m_szFilename, and the line below logs
    // that stored form, so an overlong path appears shortened; a null file is stored as an empty
    // name.
    std::snprintf(m_szFilename, sizeof m_szFilename, "%s", file ? file : "");
    m_pCalls->push_back(std::string("LoadProgram ") + m_szFilename);
}

inline void CRecordingShader::Bind() { m_pCalls->push_back("Bind"); }
inline void CRecordingShader::Unbind() { m_pCalls->push_back("Unbind"); }

inline void CRecordingShader::AddParameter(const char* name)
{
    // A second registration of the same name throws before anything is stored or logged, so the
    // list shows only the first. The message is cut at 319 characters if the name is very long.
    if (m_Parameters.count(name) != 0) {
        char message[320];
        std::snprintf(message, sizeof message, "COGLShader::AddParameter(): Shader parameter %s already exists", name);
        throw CShaderException(message, "COGLShader", 91);
    }
    // The value stays null as there is no program to look it up in; the key alone is what the
    // duplicate test uses.
    m_Parameters[name] = nullptr;
    Record("AddParameter", name);
}

inline void CRecordingShader::SetStateMatrixParameter(const char* name, unsigned matrix, unsigned transform)
{
    // Both numbers are logged as well, for instance "SetStateMatrixParameter name 1 2". The name
    // is appended directly, so it must not be null here.
    m_pCalls->push_back(std::string("SetStateMatrixParameter ") + name + " " + std::to_string(matrix) + " " +
                        std::to_string(transform));
}

inline void CRecordingShader::Record(const char* operation, const char* name)
{
    // A null name leaves the operation followed by a single space, so a prefix search for the
    // operation still finds the line.
    m_pCalls->push_back(std::string(operation) + " " + (name ? name : ""));
}
