// The curve file tmp.crv: its bytes against a hand-made GBK sample, the empty
// and the full curve, the reader's tolerance of line ends and short files, and
// a failed write that leaves the old file whole.

#include "common/CurveFile.h"

#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray CountPrefix = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA"; // 数据量：
const QByteArray Header = "\xCA\xD4\xD1\xE9\xC1\xA6\t\t\xB1\xE4\xD0\xCE\t\t\xCE\xBB\xD2\xC6\t\t"
                          "\xD3\xA6\xC1\xA6\t\t\xD3\xA6\xB1\xE4\t\t\xCA\xB1\xBC\xE4\r\n";

struct Six
{
    std::vector<float> load, defor, stroke, time, stress, strain;
    explicit Six(size_t n) : load(n), defor(n), stroke(n), time(n), stress(n), strain(n) {}
    CurveColumns columns() const
    {
        return {load.data(), defor.data(), stroke.data(), stress.data(), strain.data(), time.data()};
    }
    CurveBuffers buffers(int32_t capacity)
    {
        return {load.data(), defor.data(), stroke.data(), stress.data(), strain.data(), time.data(), capacity};
    }
};

TEST(CurveFile, BytesEqualAHandMadeSample)
{
    Six c(2);
    // 0.00005f is a hair below 0.00005 as a double, so four decimals give 0;
    // rounding the decimal text instead would give 0.0001.
    c.load = {1.23456f, -2.5f};
    c.defor = {0.00005f, 1234.56789f};
    c.stroke = {0, 10};
    c.time = {0.02f, 0.04f};
    c.stress = {100.125f, 0};
    c.strain = {0.5f, -0.00004f};
    // A locale with a decimal comma must not reach the file.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QByteArray bytes = CurveFileBytes(c.columns(), 2);
    std::setlocale(LC_NUMERIC, "C");
    const QByteArray expected = CountPrefix + "2\r\n" + Header +
                                "1.2346\t\t0.0000\t\t0.0000\t\t100.1250\t\t0.5000\t\t0.0200\r\n"
                                "-2.5000\t\t1234.5679\t\t10.0000\t\t0.0000\t\t-0.0000\t\t0.0400\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(CurveFile, EmptyAndFullCurves)
{
    Six c(CurveFileMaxPoints + 5);
    EXPECT_EQ(CurveFileBytes(c.columns(), 0), CountPrefix + "0\r\n" + Header);

    for (int i = 0; i < CurveFileMaxPoints + 5; ++i)
        c.load[i] = float(i);
    // A count beyond the buffers is written as the buffers hold: 30000 rows.
    const QByteArray full = CurveFileBytes(c.columns(), CurveFileMaxPoints + 5);
    EXPECT_TRUE(full.startsWith(CountPrefix + "30000\r\n"));
    EXPECT_EQ(full.count("\r\n"), CurveFileMaxPoints + 2);
    EXPECT_TRUE(full.endsWith("29999.0000\t\t0.0000\t\t0.0000\t\t0.0000\t\t0.0000\t\t0.0000\r\n"));
}

TEST(CurveFile, RoundTripKeepsFourDecimals)
{
    Six c(CurveFileMaxPoints);
    for (int i = 0; i < CurveFileMaxPoints; ++i) {
        c.load[i] = i * 0.37f;
        c.defor[i] = -i * 0.001f;
        c.stroke[i] = i * 0.25f;
        c.time[i] = i * 0.02f;
        c.stress[i] = i * 1.5f;
        c.strain[i] = i * 0.0001f;
    }
    const QByteArray bytes = CurveFileBytes(c.columns(), CurveFileMaxPoints);
    Six back(CurveFileMaxPoints);
    ASSERT_EQ(ReadCurveFileBytes(bytes, back.buffers(CurveFileMaxPoints)), CurveFileMaxPoints);
    for (int i = 0; i < CurveFileMaxPoints; i += 997) {
        EXPECT_NEAR(back.load[i], c.load[i], 0.00006 + c.load[i] * 1e-7) << i;
        EXPECT_NEAR(back.defor[i], c.defor[i], 0.00006) << i;
        EXPECT_NEAR(back.time[i], c.time[i], 0.00006 + c.time[i] * 1e-7) << i;
        EXPECT_NEAR(back.strain[i], c.strain[i], 0.00006) << i;
    }
    // Written again, the curve gives the same bytes.
    EXPECT_EQ(CurveFileBytes(back.columns(), CurveFileMaxPoints), bytes);
}

TEST(CurveFile, ReaderTakesLineEndsShortFilesAndBoundsTheCount)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int32_t capacity;
        int32_t rows;
    };
    const QByteArray row1 = "1\t\t2\t\t3\t\t4\t\t5\t\t6";
    const QByteArray row2 = "7 8 9 10 11 12";
    const Case cases[] = {
        {"CR LF", CountPrefix + "2\r\n" + Header + row1 + "\r\n" + row2 + "\r\n", 10, 2},
        {"LF", CountPrefix + "2\n" + Header.left(Header.size() - 2) + "\n" + row1 + "\n" + row2 + "\n", 10, 2},
        {"fewer rows than counted", CountPrefix + "5\r\n" + Header + row1 + "\r\n" + row2, 10, 2},
        {"cut inside a row", CountPrefix + "2\r\n" + Header + row1 + "\r\n7 8 9", 10, 1},
        {"count above the buffers", CountPrefix + "40000\r\n" + Header + row1 + "\r\n" + row2, 1, 1},
        {"negative count", CountPrefix + "-3\r\n" + Header + row1, 10, 0},
        {"no count line", "hello\r\n" + row1, 10, -1},
        {"empty", QByteArray(), 10, -1},
    };
    for (const Case &c : cases) {
        Six b(10);
        EXPECT_EQ(ReadCurveFileBytes(c.bytes, b.buffers(c.capacity)), c.rows) << c.name;
        if (c.rows >= 1) {
            EXPECT_EQ(b.load[0], 1.0f) << c.name;
            EXPECT_EQ(b.stress[0], 4.0f) << c.name;
            EXPECT_EQ(b.time[0], 6.0f) << c.name; // time is the last column
        }
        if (c.rows == 2)
            EXPECT_EQ(b.strain[1], 11.0f) << c.name;
        if (c.rows < 2)
            EXPECT_EQ(b.load[1], 0.0f) << c.name; // nothing beyond the rows read
    }
}

TEST(CurveFile, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/tmp.crv";
    ASSERT_TRUE(WriteCurveFile(path, "old"));
    EXPECT_EQ(ReadCurveFile(path), QByteArray("old"));
    // A folder that cannot be written: the write fails and the old file stays.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (::access(dir.path().toLocal8Bit().constData(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore the folder's permissions";
    EXPECT_FALSE(WriteCurveFile(path, "new"));
    EXPECT_EQ(ReadCurveFile(path), QByteArray("old"));
}

TEST(CurveFile, AWriteToNoFolderOrOntoAFolderFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(WriteCurveFile(dir.path() + "/missing/tmp.crv", "x"));
    QDir(dir.path()).mkdir("tmp.crv");
    EXPECT_FALSE(WriteCurveFile(dir.path() + "/tmp.crv", "x"));
    EXPECT_TRUE(ReadCurveFile(dir.path() + "/missing/tmp.crv").isEmpty());
}

} // namespace
