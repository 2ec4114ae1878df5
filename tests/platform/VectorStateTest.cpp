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
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;
}

// What library code built for AVX leaves behind: a 256-bit register written
// and no vzeroupper after it.
__attribute__((target("avx"))) void DirtyUpperHalvesForTest()
{
    __asm__ volatile("vpcmpeqd %%xmm0, %%xmm0, %%xmm0\n\tvinsertf128 $1, %%xmm0, %%ymm0, %%ymm0" ::: "xmm0");
}

TEST(VectorState, ClearingLeavesTheUpperHalvesUnused)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its vector register state";
    DirtyUpperHalvesForTest();
    ASSERT_TRUE(UpperHalvesInUse());
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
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
        DirtyUpperHalvesForTest();
        EXPECT_EQ(set.FieldIndex(QString::fromUtf8(lookup.name)), lookup.index) << lookup.name;
        EXPECT_FALSE(UpperHalvesInUse()) << lookup.name;
    }
}

} // namespace

#endif
