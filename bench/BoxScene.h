#pragma once
// The frame benchmarks' scene: N textured, lit unit boxes in rows in front of the
// camera at 800x600, every box drawn from the same static vertex and index buffers
// with a world matrix of its own, through the real renderer plug-in.

#include "CRendererFactory.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <cmath>
#include <vector>

const int kSceneWidth = 800;
const int kSceneHeight = 600;

struct tBoxVertex {
    float position[3];
    float normal[3];
    float coord[2];
};

// The unit box: 24 vertices (4 per face, each face with its own normal), 36 indices.
inline void MakeBox(std::vector<tBoxVertex>& vertices, std::vector<unsigned>& indices)
{
    static const float kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (unsigned f = 0; f < 6; ++f) {
        const float* n = kFaces[f];
        // Two axes across the face.
        const float u[3] = {n[0] != 0 ? 0.0f : 1.0f, n[0] != 0 ? 1.0f : 0.0f, 0.0f};
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        for (const auto& corner : kCorners) {
            const float a = corner[0] * 0.5f, b = corner[1] * 0.5f;
            tBoxVertex vertex;
            for (int k = 0; k < 3; ++k) {
                vertex.position[k] = n[k] * 0.5f + u[k] * a + v[k] * b;
                vertex.normal[k] = n[k];
            }
            vertex.coord[0] = corner[0] * 0.5f + 0.5f;
            vertex.coord[1] = corner[1] * 0.5f + 0.5f;
            vertices.push_back(vertex);
        }
        for (unsigned k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(f * 4 + k);
    }
}

// Boxes in a cube of rows in front of the camera, as OpenGL matrices.
inline std::vector<tMatrix4x4> BoxWorlds(int count)
{
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
    std::vector<tMatrix4x4> worlds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % side) - side * 0.5f;
        const float y = static_cast<float>((i / side) % side) - side * 0.5f;
        const float z = -static_cast<float>(i / (side * side)) - side * 1.5f;
        MatrixTranslate(worlds[static_cast<size_t>(i)], x * 1.5f, y * 1.5f, z * 1.5f);
    }
    return worlds;
}

inline tMatrix4x4 BoxProjection()
{
    tMatrix4x4 projection{};
    const float f = 1.0f / std::tan(0.5f), nearZ = 0.5f, farZ = 500.0f;
    projection[0] = f * kSceneHeight / kSceneWidth;
    projection[5] = f;
    projection[10] = (farZ + nearZ) / (nearZ - farZ);
    projection[11] = -1.0f;
    projection[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
    return projection;
}

// The 8x8 texture's bytes, four per texel.
inline unsigned char BoxTexelByte(unsigned i)
{
    return static_cast<unsigned char>((i * 37) & 0xFF);
}

// The renderer with its window, the texture and the box's buffers; the states and
// the light are each benchmark's own.
struct tBoxScene {
    IPainter* renderer = nullptr;
    ITexture* texture = nullptr;
    IVertexBuffer* box = nullptr;
    IIndexBuffer* indices = nullptr;

    // False, with no renderer, where none could be opened (no display).
    bool Open()
    {
        if (!CRendererFactory::GetInstance()->Create(1))
            return false;
        renderer = CRendererFactory::GetInstance()->GetRenderer();
        WindowHandle window = nullptr;
        if (!renderer->Create(window, nullptr, nullptr, "Murkhaven", kSceneWidth, kSceneHeight, true,
                              tBufferParams())) {
            renderer = nullptr;
            return false;
        }
        MakeTexture();
        MakeBuffers();
        return true;
    }

    void Close()
    {
        CMemManager* memory = CMemManager::GetInstance();
        if (box) {
            box->Destroy();
            memory->DeleteObject(box);
        }
        if (indices) {
            indices->Destroy();
            memory->DeleteObject(indices);
        }
        if (texture) {
            texture->Destroy();
            memory->DeleteObject(texture);
        }
        if (renderer)
            renderer->Destroy();
        CRendererFactory::GetInstance()->Destroy();
        CRendererFactory::KillInstance();
    }

private:
    void MakeTexture()
    {
        texture = renderer->CreateTexture();
        texture->Create(8, 8, ITexture::kMipGenerate, IMAGE_FORMAT_BGRA);
        for (unsigned i = 0; i < texture->GetSize(); ++i)
            texture->SetDataValue(i, BoxTexelByte(i));
        texture->Update();
    }

    void MakeBuffers()
    {
        std::vector<tBoxVertex> vertices;
        std::vector<unsigned> faces;
        MakeBox(vertices, faces);
        box = renderer->CreateVertexBuffer();
        box->Create(VERTEX_POSITION | VERTEX_NORMAL | VERTEX_TEXCOORD0, static_cast<unsigned>(vertices.size()), true);
        for (unsigned i = 0; i < vertices.size(); ++i) {
            const tBoxVertex& v = vertices[i];
            box->SetPosition(i, tVector3{v.position[0], v.position[1], v.position[2]});
            box->SetNormal(i, tVector3{v.normal[0], v.normal[1], v.normal[2]});
            box->SetTexCoord(0, i, v.coord);
        }
        box->Update();
        indices = renderer->CreateIndexBuffer();
        indices->Create(static_cast<unsigned>(faces.size()), faces.data(), true);
        CCullState cull = *renderer->GetCullState();
        cull.SetCullMode(2);  // the faces are not all wound alike
        renderer->SetCullState(cull, false);
    }
};
