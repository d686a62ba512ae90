/*
 * Packs colours into 32 bits and spreads a mesh's weight records over four slots per vertex.
 * BuildVertexWeights takes the records in file order, finds each one's bone and then a slot; the
 * order matters, since earlier records claim the lower slots.
 */
#include "tModelFileData.h"

#include <cmath>

namespace {

// 1.0 gives 255 and 0.5 gives 127. Values out of range wrap instead of clamping: 1.5 gives 382,
// whose low 8 bits are 126. NaN and infinity give 0.
uint32_t PackComponent(float value, unsigned shift)
{
    // Only the low 8 bits are kept; the product is bounded first so that no value
    // of a file can make the conversion undefined.
    const double product = static_cast<double>(value) * 255.0;
    int64_t whole = 0;
    if (std::isfinite(product) && std::fabs(product) < 2147483647.0)
        whole = static_cast<int64_t>(product);
    return (static_cast<uint32_t>(whole) & 0xFFu) << shift;
}

}  // namespace

uint32_t PackModelColor(float r, float g, float b, float a)
{
    return PackComponent(r, 0) | PackComponent(g, 8) | PackComponent(b, 16) | PackComponent(a, 24);
}

namespace {

float& Slot(tVector4& v, int k)
{
    return k == 0 ? v.x : k == 1 ? v.y : k == 2 ? v.z : v.w;
}

// A weight of exactly 0 marks a slot as free, so a record that stores 0 leaves its slot to the
// next one.
int FirstFreeSlot(tVector4& weights)
{
    for (int k = 0; k < 4; ++k)
        if (Slot(weights, k) == 0.0f)
            return k;
    return -1;
}

int BonePosition(const tModelFileMesh& mesh, uint32_t joint)
{
    for (size_t j = mesh.bones.size(); j-- > 0;)
        if (mesh.bones[j].joint == joint)
            return static_cast<int>(j);
    return -1;
}

}  // namespace

void BuildVertexWeights(const tModelFileMesh& mesh, ModelWeightRule rule, std::vector<tVector4>& weights,
                        std::vector<tVector4>& boneIndices)
{
    weights.assign(mesh.numVertices, tVector4());
    boneIndices.assign(mesh.numVertices, tVector4());
    for (const tModelFileWeight& record : mesh.weights) {
        const int bone = BonePosition(mesh, record.joint);
        if (bone < 0 || record.vertex >= mesh.numVertices)
            continue;
        tVector4& w = weights[record.vertex];
        tVector4& b = boneIndices[record.vertex];
        if (rule == WEIGHTS_BINARY) {
            const int k = FirstFreeSlot(w);
            if (k < 0)
                continue;
            Slot(b, k) = static_cast<float>(bone);
            Slot(w, k) = record.weight;
            // Weights 0.5, 0.3, 0.1 and 0.05 end with x at 1 - 0.45 = 0.55.
            if (k == 3)
                w.x = 1.0f - (w.y + w.z + w.w);
        } else {
            if (record.weight > 0.0f) {
                int k = FirstFreeSlot(w);
                k = k < 0 ? 3 : k;
                Slot(b, k) = static_cast<float>(bone);
                Slot(w, k) = record.weight;
            }
            // A first weight of 0.7 turns x into 1; a second of 0.3 goes to y and brings x back to
            // 0.7.
            w.x = 1.0f - (w.y + w.z + w.w);
        }
    }
}
