#include "platform/VectorState.h"

#include "platform/RecordSet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>

namespace {

// Whether the processor reports which register states are in use
// (XGETBV with ECX = 1) and has the AVX upper halves at all.
bool VectorStateReadable()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d))
        return false;
    return (a & (1u << 2)) != 0;
}

// Bit 2 of the in-use states: the upper halves of ymm0 .. ymm15.
bool UpperHalvesInUse()
{
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1) : "memory");
    return (lo & (1u << 2)) != 0;
}

// What library code built for AVX leaves behind: a 256-bit register written
// and no vzeroupper after it. Returns whether the upper halves are then in
// use, read in the same asm block. The function is deliberately not built for
// AVX: in an optimised build the compiler ends such a function with a
// vzeroupper of its own, which would clear the state before the caller looks.
bool DirtyUpperHalvesForTest()
{
    unsigned lo, hi;
    __asm__ volatile("vpcmpeqd %%xmm0, %%xmm0, %%xmm0\n\t"
                     "vinsertf128 $1, %%xmm0, %%ymm0, %%ymm0\n\t"
                     "xgetbv"
                     : "=a"(lo), "=d"(hi)
                     : "c"(1)
                     : "xmm0", "memory");
    return (lo & (1u << 2)) != 0;
}

TEST(VectorState, ClearingLeavesTheUpperHalvesUnused)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its vector register state";
    // Nothing but the calls between the reads, so that nothing else clears.
    const bool dirtied = DirtyUpperHalvesForTest();
    const bool stillDirty = UpperHalvesInUse();
    ClearUpperVectorState();
    const bool dirtyAfter = UpperHalvesInUse();
    ASSERT_TRUE(dirtied);
    ASSERT_TRUE(stillDirty) << "the helper cleared the state on its way out";
    EXPECT_FALSE(dirtyAfter);
}

TEST(VectorState, ColumnLookupByNameLeavesTheUpperHalvesUnused)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its vector register state";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("v.db");
    DbConnection::Create(file, {R"(CREATE TABLE "T" ("Num" TEXT, "形状" TEXT, "curve" BLOB))"});
    DbConnection connection;
    connection.Open(file);
    RecordSet set;
    set.SetConnection(&connection);
    set.SetSQL("select * from T");
    set.Open();
    // Found, found under another letter case, and missing.
    const struct
    {
        const char *name;
        int index;
    } lookups[] = {{"形状", 1}, {"num", 0}, {"Rm", -1}};
    for (const auto &lookup : lookups) {
        const QString name = QString::fromUtf8(lookup.name);
        const bool dirtied = DirtyUpperHalvesForTest();
        const int index = set.FieldIndex(name);
        const bool dirtyAfter = UpperHalvesInUse();
        ASSERT_TRUE(dirtied) << lookup.name;
        EXPECT_EQ(index, lookup.index) << lookup.name;
        EXPECT_FALSE(dirtyAfter) << lookup.name;
    }
}

} // namespace

#endif
