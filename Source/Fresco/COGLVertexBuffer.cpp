/*
 * Stores each vertex attribute in an array of its own and, when cached, mirrors each in an OpenGL
 * array buffer. The table kStreams ties a field flag to its array slot and element size, and
 * nearly all methods that change the layout loop over it. Setters write only to memory and mark
 * the field dirty; Update then sends the dirty streams to the device. Without buffer support
 * m_bCached is forced to false and only the memory arrays remain.
 */
#include "COGLVertexBuffer.h"

#include "COGLIndexBuffer.h"
#include "core/MemManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

// Each row gives the field flag, the stream slot and the bytes per vertex. The sizes must agree
// with the types the accessors use: 12 bytes are the three floats of a position, 8 the two of a
// texture coordinate, 16 a tVector4. A new stream needs a row here, or it is never allocated,
// cloned or resized.
const COGLVertexBuffer::tStreamInfo COGLVertexBuffer::kStreams[] = {
    {VERTEX_COLOR, STREAM_COLOR, 4},
    {VERTEX_NORMAL, STREAM_NORMAL, 12},
    {VERTEX_POSITION, STREAM_POSITION, 12},
    {VERTEX_SECONDARY_COLOR, STREAM_SECONDARY_COLOR, 4},
    {VERTEX_BONE_INDICES, STREAM_BONE_INDICES, 16},
    {VERTEX_WEIGHTS, STREAM_WEIGHTS, 16},
    {VERTEX_TEXCOORD0, STREAM_TEXCOORD0 + 0, 8},
    {VERTEX_TEXCOORD1, STREAM_TEXCOORD0 + 1, 8},
    {VERTEX_TEXCOORD2, STREAM_TEXCOORD0 + 2, 8},
    {VERTEX_TEXCOORD3, STREAM_TEXCOORD0 + 3, 8},
};

// Shared by all vertex buffers and only ever raised. Code that remembers bound buffer names can
// compare it with an earlier value to learn that a name may since have been deleted and given out
// again.
unsigned COGLVertexBuffer::m_nDeletedBuffers = 0;

namespace {

// Far beyond any mesh, and within the memory manager's counts for every stream.
const unsigned kMaxVertices = 1u << 24;

}  // namespace

COGLVertexBuffer::COGLVertexBuffer() : m_nBuffers(), m_pArrays() {}

// Device buffers are deleted here too, so the OpenGL context has to be current when a cached
// buffer is destroyed.
COGLVertexBuffer::~COGLVertexBuffer()
{
    COGLVertexBuffer::Destroy();
}

const void* COGLVertexBuffer::GetStreamData(unsigned stream) const
{
    return stream < NUM_STREAMS ? m_pArrays[stream] : nullptr;
}

// Replaces the stream's array, so its old contents are lost; callers that want to keep them move
// the pointer away first, as Resize does.
void COGLVertexBuffer::AllocateStream(const tStreamInfo& info, unsigned count)
{
    FreeStream(info.stream);
    if (count == 0)
        return;
    // Counts are capped at 16,777,216, so the largest stream takes 16 times that, 268,435,456
    // bytes, which still fits the int passed below.
    const unsigned bytes = info.elementBytes * count;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pArrays[info.stream], static_cast<int>(bytes));
    // Colours start as opaque white, all bits set, so a mesh that never sets them is not drawn
    // black; every other stream starts at zero.
    std::memset(m_pArrays[info.stream], info.stream == STREAM_COLOR ? 0xFF : 0, bytes);
}

void COGLVertexBuffer::FreeStream(unsigned stream)
{
    CMemManager::GetInstance()->DeleteObject(m_pArrays[stream]);
}

// Does not delete an earlier buffer of the stream, so callers check for 0 or delete first.
void COGLVertexBuffer::MakeDeviceBuffer(const tStreamInfo& info)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(info.elementBytes) * m_nNumVertices,
                 m_pArrays[info.stream], GL_STATIC_DRAW);
    // While an array buffer is bound, OpenGL reads array pointers as offsets into it, so leaving
    // it bound would break later draws from memory arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_nBuffers[info.stream] = name;
}

void COGLVertexBuffer::DeleteDeviceBuffer(unsigned stream)
{
    if (m_nBuffers[stream] == 0)
        return;
    GLuint name = m_nBuffers[stream];
    glDeleteBuffers(1, &name);
    m_nBuffers[stream] = 0;
    // Counts real deletions only; a slot already at 0 returns above.
    ++m_nDeletedBuffers;
}

IVertexBuffer* COGLVertexBuffer::Clone()
{
    COGLVertexBuffer* copy = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(copy, 1);
    // The base assignment brings over the fields and the count but not the stream pointers, which
    // belong to this class; they are copied one by one below, so the two buffers share no memory.
    copy->IVertexBuffer::operator=(*this);
    for (const tStreamInfo& info : kStreams) {
        if (m_pArrays[info.stream] == nullptr)
            continue;
        copy->AllocateStream(info, m_nNumVertices);
        std::memcpy(copy->m_pArrays[info.stream], m_pArrays[info.stream], info.elementBytes * m_nNumVertices);
        if (copy->m_bCached)
            copy->MakeDeviceBuffer(info);
    }
    return copy;
}

bool COGLVertexBuffer::Create(unsigned fields, unsigned count, bool cached)
{
    // Colour is added to whatever the caller asks for, so each buffer has a colour stream. An
    // excessive count is turned down before the base class sees it.
    if (count > kMaxVertices || !IVertexBuffer::Create(fields | VERTEX_COLOR, count, cached))
        return false;
    for (const tStreamInfo& info : kStreams) {
        // A second Create on the same object drops the old streams, including those whose field is
        // no longer wanted.
        DeleteDeviceBuffer(info.stream);
        FreeStream(info.stream);
        if (HasField(info.field))
            AllocateStream(info, count);
    }
    // Nothing is pending: the device buffers made below are filled from these same arrays.
    m_nCacheDirty = 0;
    if (!HasVertexBufferObjects())
        m_bCached = false;
    if (m_bCached)
        for (const tStreamInfo& info : kStreams)
            if (HasField(info.field))
                MakeDeviceBuffer(info);
    return true;
}

bool COGLVertexBuffer::Update()
{
    if (!m_bCached || m_nNumVertices == 0)
        return false;
    for (const tStreamInfo& info : kStreams) {
        // A dirty field without a device buffer keeps its flag. For the others the whole stream is
        // sent even if one vertex changed: with 10 vertices, a single new position uploads 120
        // bytes.
        if (!IsCacheDirty(info.field) || m_nBuffers[info.stream] == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, m_nBuffers[info.stream]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(info.elementBytes) * m_nNumVertices,
                        m_pArrays[info.stream]);
        ClearCacheDirty(info.field);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Changes the set of streams without touching those that stay: their contents and device buffers
// are kept. Added streams begin with the default values of AllocateStream, and colour cannot be
// removed.
bool COGLVertexBuffer::SetFields(unsigned fields)
{
    const bool result = IVertexBuffer::SetFields(fields | VERTEX_COLOR);
    for (const tStreamInfo& info : kStreams) {
        const bool wanted = HasField(info.field);
        if (!wanted) {
            FreeStream(info.stream);
            DeleteDeviceBuffer(info.stream);
            continue;
        }
        if (m_pArrays[info.stream] == nullptr)
            AllocateStream(info, m_nNumVertices);
        if (m_bCached && m_nNumVertices > 0 && m_nBuffers[info.stream] == 0)
            MakeDeviceBuffer(info);
    }
    return result;
}

bool COGLVertexBuffer::Resize(unsigned count)
{
    if (count > kMaxVertices || !IVertexBuffer::Resize(count))
        return false;
    // m_nNumVertices must still be the old count here, since it limits how much may be read from
    // the old arrays; that is why it is assigned only after the loop.
    const unsigned kept = std::min(m_nNumVertices, count);
    for (const tStreamInfo& info : kStreams) {
        unsigned char* old = m_pArrays[info.stream];
        if (old == nullptr)
            continue;
        // Clearing the slot keeps AllocateStream from freeing the old array, which is still needed
        // for the copy.
        m_pArrays[info.stream] = nullptr;
        AllocateStream(info, count);
        // Undoes the white fill, so vertices gained by a resize get colour 0, unlike those of a
        // new buffer. Growing from 4 to 6 keeps four colours and gives the last two 0.
        if (info.stream == STREAM_COLOR)
            std::memset(m_pArrays[info.stream], 0, info.elementBytes * count);
        std::memcpy(m_pArrays[info.stream], old, info.elementBytes * kept);
        CMemManager::GetInstance()->DeleteObject(old);
    }
    m_nNumVertices = count;
    if (m_bCached)
        for (const tStreamInfo& info : kStreams) {
            if (!HasField(info.field))
                continue;
            // The storage of a buffer filled for the old count cannot be stretched by
            // glBufferSubData, so each one is made anew from the resized array.
            DeleteDeviceBuffer(info.stream);
            MakeDeviceBuffer(info);
        }
    return true;
}

// Only the device side changes; the memory arrays stay in either mode, so caching can be switched
// on again later without losing data. Unlike the index buffer, it returns true even when the mode
// was already set.
bool COGLVertexBuffer::SetCached(bool cached)
{
    IVertexBuffer::SetCached(cached);
    if (!HasVertexBufferObjects())
        m_bCached = false;
    for (const tStreamInfo& info : kStreams) {
        if (!m_bCached || m_nNumVertices == 0)
            DeleteDeviceBuffer(info.stream);
        else if (HasField(info.field) && m_nBuffers[info.stream] == 0)
            MakeDeviceBuffer(info);
    }
    return true;
}

bool COGLVertexBuffer::Destroy()
{
    // Goes over every slot instead of the current fields, so nothing is left behind whatever the
    // field flags say.
    for (unsigned stream = 0; stream < NUM_STREAMS; ++stream) {
        FreeStream(stream);
        DeleteDeviceBuffer(stream);
    }
    return true;
}

// When Valid refuses the field and index, the result is 0, which cannot be told from a stored
// colour of 0.
unsigned COGLVertexBuffer::GetColor(unsigned index)
{
    return Valid(VERTEX_COLOR, index) ? Array<unsigned>(STREAM_COLOR)[index] : 0;
}

// A refused index is ignored without notice. An accepted one changes memory only, and the device
// copy stays as it was until Update.
void COGLVertexBuffer::SetColor(unsigned index, unsigned color)
{
    if (!Valid(VERTEX_COLOR, index))
        return;
    Array<unsigned>(STREAM_COLOR)[index] = color;
    SetCacheDirty(VERTEX_COLOR);
}

// The array must hold m_nNumVertices colours; null does nothing. Each goes through SetColor, so
// the checks apply to every vertex.
void COGLVertexBuffer::SetColors(const unsigned* colors)
{
    for (unsigned i = 0; colors != nullptr && i < m_nNumVertices; ++i)
        SetColor(i, colors[i]);
}

unsigned COGLVertexBuffer::GetSecondaryColor(unsigned index)
{
    return Valid(VERTEX_SECONDARY_COLOR, index) ? Array<unsigned>(STREAM_SECONDARY_COLOR)[index] : 0;
}

void COGLVertexBuffer::SetSecondaryColor(unsigned index, unsigned color)
{
    if (!Valid(VERTEX_SECONDARY_COLOR, index))
        return;
    Array<unsigned>(STREAM_SECONDARY_COLOR)[index] = color;
    SetCacheDirty(VERTEX_SECONDARY_COLOR);
}

void COGLVertexBuffer::SetSecondaryColors(const unsigned* colors)
{
    for (unsigned i = 0; colors != nullptr && i < m_nNumVertices; ++i)
        SetSecondaryColor(i, colors[i]);
}

// Returns out itself, so the call can be used inside an expression; a refused index gives a
// default-constructed vector.
tVector3& COGLVertexBuffer::GetNormal(tVector3& out, unsigned index)
{
    out = Valid(VERTEX_NORMAL, index) ? Array<tVector3>(STREAM_NORMAL)[index] : tVector3();
    return out;
}

void COGLVertexBuffer::SetNormal(unsigned index, const tVector3& normal)
{
    if (!Valid(VERTEX_NORMAL, index))
        return;
    Array<tVector3>(STREAM_NORMAL)[index] = normal;
    SetCacheDirty(VERTEX_NORMAL);
}

// Copies the stream in one go and marks it dirty once; the caller's array must cover every vertex.
void COGLVertexBuffer::SetNormals(const tVector3* normals)
{
    if (normals == nullptr || !HasField(VERTEX_NORMAL))
        return;
    std::copy(normals, normals + m_nNumVertices, Array<tVector3>(STREAM_NORMAL));
    SetCacheDirty(VERTEX_NORMAL);
}

tVector3& COGLVertexBuffer::GetPosition(tVector3& out, unsigned index)
{
    out = Valid(VERTEX_POSITION, index) ? Array<tVector3>(STREAM_POSITION)[index] : tVector3();
    return out;
}

void COGLVertexBuffer::SetPosition(unsigned index, const tVector3& position)
{
    if (!Valid(VERTEX_POSITION, index))
        return;
    Array<tVector3>(STREAM_POSITION)[index] = position;
    SetCacheDirty(VERTEX_POSITION);
}

void COGLVertexBuffer::SetPositions(const tVector3* positions)
{
    if (positions == nullptr || !HasField(VERTEX_POSITION))
        return;
    std::copy(positions, positions + m_nNumVertices, Array<tVector3>(STREAM_POSITION));
    SetCacheDirty(VERTEX_POSITION);
}

float* COGLVertexBuffer::GetTexCoord(float out[2], unsigned set, unsigned index)
{
    // The set is tested first, so that a number beyond the last set is never turned into a field
    // flag or a stream slot.
    const bool valid = set < kNumTexCoordSets && Valid(VertexTexCoordField(set), index);
    // Two floats per vertex: the pair of vertex 5 lies at floats 10 and 11.
    const float* source = valid ? Array<float>(STREAM_TEXCOORD0 + set) + index * 2 : nullptr;
    out[0] = source ? source[0] : 0.0f;
    out[1] = source ? source[1] : 0.0f;
    return out;
}

void COGLVertexBuffer::SetTexCoord(unsigned set, unsigned index, const float coord[2])
{
    if (set >= kNumTexCoordSets || !Valid(VertexTexCoordField(set), index))
        return;
    float* target = Array<float>(STREAM_TEXCOORD0 + set) + index * 2;
    target[0] = coord[0];
    target[1] = coord[1];
    SetCacheDirty(VertexTexCoordField(set));
}

// Takes the pairs one after another, so coords must hold twice as many floats as there are
// vertices: 200 for 100 vertices.
void COGLVertexBuffer::SetTexCoords(unsigned set, const float* coords)
{
    if (coords == nullptr || set >= kNumTexCoordSets || !HasField(VertexTexCoordField(set)))
        return;
    std::copy(coords, coords + m_nNumVertices * 2, Array<float>(STREAM_TEXCOORD0 + set));
    SetCacheDirty(VertexTexCoordField(set));
}

tVector4& COGLVertexBuffer::GetWeights(tVector4& out, unsigned index)
{
    out = Valid(VERTEX_WEIGHTS, index) ? Array<tVector4>(STREAM_WEIGHTS)[index] : tVector4();
    return out;
}

void COGLVertexBuffer::SetWeights(unsigned index, const tVector4& weights)
{
    if (!Valid(VERTEX_WEIGHTS, index))
        return;
    Array<tVector4>(STREAM_WEIGHTS)[index] = weights;
    SetCacheDirty(VERTEX_WEIGHTS);
}

void COGLVertexBuffer::SetAllWeights(const tVector4* weights)
{
    if (weights == nullptr || !HasField(VERTEX_WEIGHTS))
        return;
    std::copy(weights, weights + m_nNumVertices, Array<tVector4>(STREAM_WEIGHTS));
    SetCacheDirty(VERTEX_WEIGHTS);
}

// Bone indices are kept as a tVector4 per vertex, not as integers, in the same 16-byte layout as
// the weights.
tVector4& COGLVertexBuffer::GetBoneIndices(tVector4& out, unsigned index)
{
    out = Valid(VERTEX_BONE_INDICES, index) ? Array<tVector4>(STREAM_BONE_INDICES)[index] : tVector4();
    return out;
}

void COGLVertexBuffer::SetBoneIndices(unsigned index, const tVector4& indices)
{
    if (!Valid(VERTEX_BONE_INDICES, index))
        return;
    Array<tVector4>(STREAM_BONE_INDICES)[index] = indices;
    SetCacheDirty(VERTEX_BONE_INDICES);
}

// Marks only the bone indices dirty; weights changed along with them carry their own flag, and one
// Update sends both.
void COGLVertexBuffer::SetAllBoneIndices(const tVector4* indices)
{
    if (indices == nullptr || !HasField(VERTEX_BONE_INDICES))
        return;
    std::copy(indices, indices + m_nNumVertices, Array<tVector4>(STREAM_BONE_INDICES));
    SetCacheDirty(VERTEX_BONE_INDICES);
}
