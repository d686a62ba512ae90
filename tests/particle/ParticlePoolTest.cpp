/*
 * Checks the particle pool on its own: how it fills its hash buckets, lends and takes back
 * particles, resizes and packs colours. The pool is a singleton that starts empty and gets its
 * particles from RenderSetup or SetParticles, after which AssignParticles and ReleaseParticles
 * move them between the pool and a borrower's vector. The fixture deletes the instance after each
 * of its tests, so the next one starts from an empty pool.
 */
#include "CParticleFactory.h"
#include "tParticle.h"

#include "CRecordingPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class ParticlePoolTest : public ::testing::Test {
protected:
    void SetUp() override { m_pPool = CParticleFactory::GetInstance(); }
    // Fetches the instance afresh, since a test may have deleted the one that SetUp stored.
    void TearDown() override { CParticleFactory::GetInstance()->DeleteInstance(); }

    CRecordingPainter m_Painter;
    CParticleFactory* m_pPool = nullptr;
};

TEST_F(ParticlePoolTest, SetupFillsThePoolWithOneVertexPerParticle)
{
    EXPECT_FALSE(m_pPool->RenderSetup(nullptr));
    ASSERT_TRUE(m_pPool->RenderSetup(&m_Painter));
    EXPECT_EQ(m_pPool->GetUnused(), 50000u);
    EXPECT_EQ(CParticleFactory::GetNumberParticles(), 50000u);
    IVertexBuffer* buffer = m_pPool->GetVertBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetNumVertices(), 50000u);
    EXPECT_EQ(buffer->GetFields(), unsigned(VERTEX_POSITION | VERTEX_COLOR));
    // Every particle sits in the chain of its own bucket, each vertex once.
    std::set<uint32_t> vertices;
    size_t chained = 0;
    for (unsigned bucket = 0; bucket < CParticleFactory::kNumBuckets; ++bucket)
        for (const tParticle* p = m_pPool->GetBucket(bucket); p != nullptr; p = p->next) {
            EXPECT_EQ(CParticleFactory::BucketOf(p), bucket);
            vertices.insert(p->vertexIndex);
            ++chained;
        }
    EXPECT_EQ(chained, 50000u);
    EXPECT_EQ(vertices.size(), 50000u);
    // With 50000 different indexes, a highest one of 49999 means that there is no gap from 0 up.
    EXPECT_EQ(*vertices.rbegin(), 49999u);
}

TEST(ParticlePoolHash, UsesTheAddressOverEightTimesTheGoldenRatioModulo37)
{
    // The addresses are only hashed, never read through. 0x10 gives key 2, the product modulo 2^32
    // is 0x3C6EF362 and the bucket is 34. 0x1000000008 over eight is 0x200000001, cut to 32 bits
    // as key 1.
    const uintptr_t addresses[] = {0x10, 0x7ffd12345678, 0x1000000008, 0xfffffffffff8};
    for (uintptr_t address : addresses) {
        const uint32_t key = static_cast<uint32_t>(address / 8);
        const unsigned expected = static_cast<unsigned>((static_cast<uint64_t>(key) * 0x9E3779B1u) % (1ull << 32) % 37);
        EXPECT_EQ(CParticleFactory::BucketOf(reinterpret_cast<const tParticle*>(address)), expected);
    }
}

TEST_F(ParticlePoolTest, LendsWhatIsFreeAndTakesItBack)
{
    ASSERT_TRUE(m_pPool->RenderSetup(&m_Painter));
    IIndexBuffer* indices = m_Painter.CreateIndexBuffer();
    indices->Create(40000, nullptr, true);
    std::vector<tParticle*> first;
    // The count goes in as the number wanted and comes back as the number lent. An empty pool
    // still returns true, with a count of 0.
    uint32_t count = 40000;
    ASSERT_TRUE(m_pPool->AssignParticles(count, first, indices));
    EXPECT_EQ(count, 40000u);
    EXPECT_EQ(m_pPool->GetUnused(), 10000u);
    EXPECT_EQ(indices->GetIndex(7), first[7]->vertexIndex);
    EXPECT_TRUE(first[0]->inUse);
    // Fewer than asked for when the pool runs short.
    std::vector<tParticle*> second;
    count = 20000;
    ASSERT_TRUE(m_pPool->AssignParticles(count, second, nullptr));
    EXPECT_EQ(count, 10000u);
    EXPECT_EQ(second.size(), 10000u);
    count = 5;
    std::vector<tParticle*> none;
    EXPECT_TRUE(m_pPool->AssignParticles(count, none, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(m_pPool->ReleaseParticles(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(m_pPool->GetUnused(), 40000u);
    EXPECT_EQ(m_pPool->GetLent(), 10000u);
    m_pPool->ReleaseParticles(second);
    indices->Destroy();
    CMemManager::GetInstance()->DeleteObject(indices);
}

TEST_F(ParticlePoolTest, ShrinksByFreeParticlesAndStartsAfreshAfterDeletion)
{
    m_pPool->SetParticles(100);
    EXPECT_EQ(m_pPool->GetUnused(), 100u);
    m_pPool->SetParticles(60);
    EXPECT_EQ(m_pPool->GetUnused(), 60u);
    EXPECT_EQ(CParticleFactory::GetNumberParticles(), 60u);
    m_pPool->SetParticles(80);
    EXPECT_EQ(CParticleFactory::GetNumberParticles(), 80u);
    m_pPool->DeleteInstance();
    // The old object is gone after DeleteInstance, so the pointer has to be fetched again.
    m_pPool = CParticleFactory::GetInstance();
    EXPECT_EQ(CParticleFactory::GetNumberParticles(), 0u);
    // A request above 50000 is cut to that limit.
    m_pPool->SetParticles(70000);
    EXPECT_EQ(m_pPool->GetUnused(), 50000u);
}

TEST(ParticleColor, PacksClampedComponents)
{
    EXPECT_EQ(PackParticleColor(tColorf{1.0f, 0.5f, 0.0f, 1.0f}), 0xFF007FFFu);
    // Components below 0 become 0 and those above 1 become 255, with red in the lowest byte. In
    // the next line NaN counts as 0 and infinity as 255.
    EXPECT_EQ(PackParticleColor(tColorf{1.5f, -0.2f, 2.0f, 0.0f}), 0x00FF00FFu);
    EXPECT_EQ(PackParticleColor(tColorf{NAN, 0.0f, 0.0f, INFINITY}), 0xFF000000u);
}

}  // namespace
