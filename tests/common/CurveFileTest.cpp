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
#include <limits>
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

// Only no bytes and a count of 0 hold no curve; whatever cannot be read,
// and a count whose rows are missing, stays a curve.
TEST(CurveFile, NoSamplesOnlyWithoutBytesOrWithACountOfZero)
{
    Six c(3);
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool none;
    } cases[] = {
        {"no bytes", QByteArray(), true},
        {"a count of 0", CurveFileBytes(c.columns(), 0), true},
        {"a count of 0 alone", CountPrefix + "0", true},
        {"a count of 0 after blanks", "  " + CountPrefix + " 0\r\n", true},
        {"three points", CurveFileBytes(c.columns(), 3), false},
        {"a count whose rows are missing", CountPrefix + "3\r\n" + Header, false},
        {"no count line", Header, false},
        {"unreadable bytes", QByteArray("old curve"), false},
        {"a count that is no number", CountPrefix + "x\r\n" + Header, false},
    };
    for (const auto &k : cases)
        EXPECT_EQ(CurveFileHoldsNoSamples(k.bytes), k.none) << k.what;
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

TEST(CurveFile, ASampleThatIsNoNumberIsWrittenAsZero)
{
    Six c(1);
    c.load = {std::numeric_limits<float>::infinity()};
    c.defor = {-std::numeric_limits<float>::infinity()};
    c.stroke = {std::numeric_limits<float>::quiet_NaN()};
    c.stress = {std::numeric_limits<float>::max()};
    c.time = {1.5f};
    const QByteArray bytes = CurveFileBytes(c.columns(), 1);
    EXPECT_TRUE(
        bytes.endsWith("\r\n0.0000\t\t0.0000\t\t0.0000\t\t340282346638528859811704183484516925440.0000"
                       "\t\t0.0000\t\t1.5000\r\n"))
        << bytes.constData();
    // ... and it reads back whole.
    Six back(1);
    EXPECT_EQ(ReadCurveFileBytes(bytes, back.buffers(1)), 1);
    EXPECT_EQ(back.stress[0], std::numeric_limits<float>::max());
    EXPECT_EQ(back.time[0], 1.5f);
}

// One set of rules for every reader: the header line is skipped whatever it
// says, a line may end with CR LF, LF or a lone CR, and a row holding a word
// ("inf", "nan") or a value no float holds ends the read after the whole rows
// before it, and a NUL ends the text wherever it stands.
TEST(CurveFile, ReaderRulesForHeaderLineEndsAndDamagedRows)
{
    const QByteArray row1 = "1\t\t2\t\t3\t\t4\t\t5\t\t6";
    const QByteArray row2 = "7\t\t8\t\t9\t\t10\t\t11\t\t12";
    const QByteArray head = Header.left(Header.size() - 2);
    const struct
    {
        const char *name;
        QByteArray bytes;
        int32_t rows;
    } cases[] = {
        {"lone CR", CountPrefix + "2\r" + head + "\r" + row1 + "\r" + row2 + "\r", 2},
        {"other header", CountPrefix + "2\r\nforce defor stroke\r\n" + row1 + "\r\n" + row2, 2},
        {"empty header line", CountPrefix + "2\n\n" + row1 + "\n" + row2, 2},
        {"inf", CountPrefix + "2\r\n" + Header + row1 + "\r\ninf\t\t8\t\t9\t\t10\t\t11\t\t12", 1},
        {"nan", CountPrefix + "2\r\n" + Header + row1 + "\r\n7\t\t8\t\tnan\t\t10\t\t11\t\t12", 1},
        {"beyond float", CountPrefix + "2\r\n" + Header + row1 + "\r\n1e39\t\t8\t\t9\t\t10\t\t11\t\t12", 1},
        {"beyond double", CountPrefix + "2\r\n" + Header + "1e400 2 3 4 5 6\r\n" + row2, 0},
        {"NUL for a line end", CountPrefix + "2\r\n" + Header + row1 + QByteArray(1, '\0') + row2, 1},
        {"NUL ending the count line", CountPrefix + "2" + QByteArray(1, '\0') + Header + row1 + "\n" + row2,
         0},
    };
    for (const auto &c : cases) {
        Six b(2);
        const CurveScan scan = ScanCurveFile(c.bytes, b.buffers(2));
        EXPECT_TRUE(scan.countRead) << c.name;
        EXPECT_EQ(scan.named, 2) << c.name;
        EXPECT_EQ(scan.rows, c.rows) << c.name;
        EXPECT_EQ(ReadCurveFileBytes(c.bytes, b.buffers(2)), c.rows) << c.name;
        if (c.rows >= 1) {
            EXPECT_EQ(b.time[0], 6.0f) << c.name;
        }
        if (c.rows == 2) {
            EXPECT_EQ(b.time[1], 12.0f) << c.name;
        } else {
            EXPECT_EQ(b.load[1], 0.0f) << c.name << ": a damaged row stores nothing";
        }
    }
}

// The same curve with every line end a writer or a copy between systems
// leaves: CR LF, LF, a lone CR, CR CR LF and LF CR all read whole.
TEST(CurveFile, EveryLineEndFormReadsAllRows)
{
    Six c(20);
    for (int i = 0; i < 20; ++i) {
        c.load[i] = 1.5f * float(i + 1);
        c.time[i] = 0.25f * float(i + 1);
    }
    const QByteArray crlf = CurveFileBytes(c.columns(), 20);
    for (const char *end : {"\r\n", "\n", "\r", "\r\r\n", "\n\r"}) {
        const QByteArray bytes = QByteArray(crlf).replace("\r\n", end);
        Six b(20);
        const CurveScan scan = ScanCurveFile(bytes, b.buffers(20));
        EXPECT_TRUE(scan.countRead) << QByteArray(end).toHex().constData();
        EXPECT_EQ(scan.rows, 20) << QByteArray(end).toHex().constData();
        EXPECT_EQ(b.load, c.load) << QByteArray(end).toHex().constData();
        EXPECT_EQ(b.time, c.time) << QByteArray(end).toHex().constData();
    }
}

// The four-column imports: a value no float holds is unreadable as well.
TEST(CurveFile, ImportsTakeNoValueBeyondAFloat)
{
    float load[2] = {}, time[2] = {};
    float *columns[2] = {load, time};
    const CurveScan scan = ScanCurveText(CountPrefix + "2\r\nx\r\n1 2\r\n3e38 4e38\r\n", "x", columns, 2, 2);
    EXPECT_EQ(scan.rows, 1);
    EXPECT_EQ(load[1], 3e38f);
    EXPECT_EQ(time[1], 0.0f);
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
