/*
 * Tests a memory manager that records pointer, count and bytes for registered objects in 37 hash
 * chains. AllocateObjectDirect creates and registers objects, AddObject registers one made by the
 * caller, and DeleteObject finds the record by address, destroys the object and sets the caller's
 * pointer to null. The manager is one shared instance, so tests compare byte and record totals
 * with values taken at their start. Small types with static counters show how many constructors
 * and destructors ran.
 */
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Some tests expect alive to be exactly 5 or 0, so a test that leaves a tCounted behind breaks
// those that run after it.
struct tCounted {
    static int alive;
    tCounted() { ++alive; }
    virtual ~tCounted() { --alive; }
    char pad[24];
};
int tCounted::alive = 0;

struct tBase {
    virtual ~tBase() = default;
};
// payload makes tDerived larger than tBase, so an array of it cannot be walked in steps of
// sizeof(tBase).
struct tDerived : tBase {
    static int destroyed;
    ~tDerived() override { ++destroyed; }
    double payload[4] = {};
};
int tDerived::destroyed = 0;

struct tThrower {
    static int made;
    // Throws before counting, so the failed object, whose destructor never runs, leaves made
    // untouched.
    tThrower()
    {
        if (made == 2)
            throw std::runtime_error("third fails");
        ++made;
    }
    ~tThrower() { --made; }
};
int tThrower::made = 0;

class MemManagerTest : public ::testing::Test {
protected:
    CMemManager* mm = CMemManager::GetInstance();
};

const tMemRecord* FindRecord(const CMemManager* mm, const void* p)
{
    for (const tMemRecord* r = mm->m_pBuckets[CMemManager::BucketOf(p)]; r; r = r->next)
        if (r->pointer == p)
            return r;
    return nullptr;
}

TEST_F(MemManagerTest, BucketHashMatchesTheTableLayout)
{
    // ((p >> 3) * 0x9E3779B1 mod 2^32) mod 37
    EXPECT_EQ(CMemManager::BucketOf(reinterpret_cast<void*>(0)), 0u);
    // Address 8 shifts to 1, and 0x9E3779B1 % 37 is 2. Address 0x1000 shifts to 0x200, whose
    // product wraps to 0x6EF36200 and lands in bucket 33.
    EXPECT_EQ(CMemManager::BucketOf(reinterpret_cast<void*>(8)), 0x9E3779B1u % 37u);
    EXPECT_EQ(CMemManager::BucketOf(reinterpret_cast<void*>(0x1000)), (0x200u * 0x9E3779B1u) % 37u);
    // The cut to 32 bits comes after the shift: this address gives 0xFFFE2468ACF, then 0xE2468ACF.
    // Cutting first would lose three address bits.
    const uintptr_t high = 0x7FFF12345678ull;
    EXPECT_EQ(CMemManager::BucketOf(reinterpret_cast<void*>(high)),
              static_cast<uint32_t>(static_cast<uint32_t>(high >> 3) * 0x9E3779B1u) % 37u);
}

TEST_F(MemManagerTest, DeleteOfNullDoesNothing)
{
    tCounted* p = nullptr;
    const unsigned before = mm->GetTotalBytes();
    EXPECT_NO_THROW(mm->DeleteObject(p));
    EXPECT_EQ(mm->GetTotalBytes(), before);
}

TEST_F(MemManagerTest, CountZeroAndOneGiveOneObjectRegisteredWithCountOne)
{
    // Zero and negative counts still make one object, and the record holds 1 rather than the count
    // passed in. AddObject differs: it stores a 0 as given.
    for (int count : {0, 1, -3}) {
        const int aliveBefore = tCounted::alive;
        tCounted* p = nullptr;
        mm->AllocateObjectDirect(p, count);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(tCounted::alive, aliveBefore + 1);
        const tMemRecord* r = FindRecord(mm, p);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->count, 1);
        EXPECT_EQ(r->bytes, sizeof(tCounted));
        mm->DeleteObject(p);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(tCounted::alive, aliveBefore);
    }
}

TEST_F(MemManagerTest, ArrayAccountsForEveryElementAndDestroysThemAll)
{
    const unsigned before = mm->GetTotalBytes();
    tCounted* array = nullptr;
    mm->AllocateObjectDirect(array, 5);
    EXPECT_EQ(tCounted::alive, 5);
    EXPECT_EQ(mm->GetTotalBytes(), before + 5 * sizeof(tCounted));
    mm->DeleteObject(array);
    EXPECT_EQ(tCounted::alive, 0);
    EXPECT_EQ(mm->GetTotalBytes(), before);
}

TEST_F(MemManagerTest, ArrayFreedThroughBasePointerUsesItsOwnType)
{
    tDerived* array = nullptr;
    mm->AllocateObjectDirect(array, 3);
    tBase* base = array;
    tDerived::destroyed = 0;
    // Only base is set to null here; array keeps the old address and must not be used again.
    mm->DeleteObject(base);
    EXPECT_EQ(tDerived::destroyed, 3);
    EXPECT_EQ(base, nullptr);
}

TEST_F(MemManagerTest, AddObjectWithCountZeroStoresItAndUsesSingleDelete)
{
    const int aliveBefore = tCounted::alive;
    tCounted* p = mm->AddObject(new tCounted, 0);
    const tMemRecord* r = FindRecord(mm, p);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(r->bytes, sizeof(tCounted));
    mm->DeleteObject(p);
    EXPECT_EQ(tCounted::alive, aliveBefore);
}

TEST_F(MemManagerTest, AddObjectOfNullThrowsAndRegistersNothing)
{
    const unsigned before = mm->GetTotalBytes();
    tCounted* p = nullptr;
    try {
        mm->AddObject(p, 1);
        FAIL() << "expected CMemoryException";
    } catch (const PYX::CMemoryException& e) {
        EXPECT_STREQ(e.what(), "CMemManager::AddObject(): Invalid pointer");
        EXPECT_STREQ(e.GetFile(), "MemManager");
        EXPECT_EQ(e.GetLine(), 250);
    }
    EXPECT_EQ(mm->GetTotalBytes(), before);
}

TEST_F(MemManagerTest, SecondFreeThroughACopyThrowsNotFound)
{
    tCounted* p = nullptr;
    mm->AllocateObjectDirect(p, 1);
    tCounted* copy = p;
    mm->DeleteObject(p);
    const unsigned before = mm->GetTotalBytes();
    try {
        // Nothing may be registered between the two deletes: a new object could get the same
        // address, and this call would then find it.
        mm->DeleteObject(copy);
        FAIL() << "expected CMemoryException";
    } catch (const PYX::CMemoryException& e) {
        char expected[96];
        std::snprintf(expected, sizeof expected, "CMemManager::DeleteObject(): Object not found at address %p",
                      static_cast<void*>(copy));
        EXPECT_STREQ(e.what(), expected);
        EXPECT_EQ(e.GetLine(), 371);
    }
    EXPECT_NE(copy, nullptr);  // left as it was
    EXPECT_EQ(mm->GetTotalBytes(), before);
}

TEST_F(MemManagerTest, ObjectsSharingABucketAreBothFound)
{
    std::vector<tCounted*> objects(200, nullptr);
    for (tCounted*& p : objects)
        mm->AllocateObjectDirect(p, 1);
    // 200 objects over 37 buckets: chains are long; free in both orders.
    for (size_t i = 0; i < objects.size(); i += 2)
        mm->DeleteObject(objects[i]);
    // Takes the odd indices from 199 down to 1. The next step wraps below zero to a huge size_t,
    // which ends the loop.
    for (size_t i = objects.size() - 1; i < objects.size(); i -= 2)
        mm->DeleteObject(objects[i]);
    EXPECT_EQ(tCounted::alive, 0);
}

TEST_F(MemManagerTest, ThrowingConstructorFreesWhatWasMade)
{
    tThrower::made = 0;
    const unsigned before = mm->GetTotalBytes();
    tThrower* p = nullptr;
    // Two of the four objects are made before the third throws, and made returns to 0 only if both
    // are destroyed.
    EXPECT_THROW(mm->AllocateObjectDirect(p, 4), std::runtime_error);
    EXPECT_EQ(tThrower::made, 0);
    EXPECT_EQ(mm->GetTotalBytes(), before);
}

}  // namespace

namespace {

size_t ChainedRecords(const CMemManager* mm)
{
    size_t count = 0;
    for (const tMemRecord* head : mm->m_pBuckets)
        for (const tMemRecord* r = head; r != nullptr; r = r->next)
            ++count;
    return count;
}

}  // namespace

TEST_F(MemManagerTest, FreeingInAnyOrderKeepsEveryChainAndTheByteCountRight)
{
    const size_t before = ChainedRecords(mm);
    const unsigned bytesBefore = mm->GetTotalBytes();
    for (const char* order : {"oldest first", "newest first", "middle out"}) {
        SCOPED_TRACE(order);
        std::vector<tDerived*> blocks(200, nullptr);
        for (tDerived*& p : blocks)
            mm->AllocateObjectDirect(p, 1);
        std::vector<size_t> sequence(blocks.size());
        for (size_t i = 0; i < sequence.size(); ++i) {
            // In the last of the three orders, 7 shares no factor with 200, so i * 7 % 200 visits
            // each index once: 0, 7, 14 and so on, with 3 following 196.
            if (order[0] == 'o')
                sequence[i] = i;
            else if (order[0] == 'n')
                sequence[i] = sequence.size() - 1 - i;
            else
                sequence[i] = (i * 7) % sequence.size();
        }
        for (size_t k = 0; k < sequence.size(); ++k) {
            // DeleteObject sets the slot to null, so the address is saved first.
            const void* freed = blocks[sequence[k]];
            mm->DeleteObject(blocks[sequence[k]]);
            EXPECT_FALSE(mm->IsRegistered(freed));
            // k counts from 0: 199 of the new records remain after the first free and none after
            // the last.
            EXPECT_EQ(ChainedRecords(mm), before + sequence.size() - 1 - k);
        }
        EXPECT_EQ(mm->GetTotalBytes(), bytesBefore);
    }
}
