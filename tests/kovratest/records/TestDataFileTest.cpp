/*
 * Tests reading and writing of exported test-data files against files that TestDataFixture
 * assembles by hand. bendFile() gives a valid file; tests change one part of it, turn it into
 * bytes and check what ParseTestDataFile returns or which problem it reports. The last test runs
 * the other way: TestDataFileBytes must produce the fixture's bytes, and the reader must give the
 * values back from them.
 */
#include "kovratest/records/TestDataFile.h"

#include "TestDataFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A bend file: three columns, two points, the awkward record.
TestDataFixture bendFile()
{
    TestDataFixture file;
    file.id = 3;
    file.name = QStringLiteral("金属材料弯曲试验(三点)(GB/T14452-93)");
    file.columns = {QStringLiteral("批号"), QStringLiteral("试验日期"), QStringLiteral("试验人")};
    file.values = {QStringLiteral("A-1"), QStringLiteral("2007-03-05 09:07:02"), QStringLiteral("(null)")};
    // In the order force, deformation, stroke, stress, strain, time. No number has more than four
    // decimals, so the fixture's "%.4f" loses nothing.
    file.points = {{1.5, 0.25, 3, 4.125, 0.0005, 0.02}, {-2, 0, 0, 0, 0, 123.4567}};
    file.record = AwkwardRecord();
    return file;
}

// Expects the columns the file itself was written with, so it does not suit a test that changes
// the columns.
std::optional<TestDataFile> parse(const TestDataFixture &file, int32_t type, TestDataFileProblem *problem)
{
    return ParseTestDataFile(file.bytes(), type, file.columns, problem);
}

} // namespace

TEST(TestDataFileTest, ReadsValuesPointsAndTheRecordByteForByte)
{
    // Starts with a wrong value, so that None below can only come from the parser.
    TestDataFileProblem problem = TestDataFileProblem::Malformed;
    const auto read = parse(bendFile(), 3, &problem);
    ASSERT_TRUE(read);
    EXPECT_EQ(problem, TestDataFileProblem::None);
    // A value with a blank comes back whole; "(null)" is the empty text.
    EXPECT_EQ(read->values, QStringList({"A-1", "2007-03-05 09:07:02", ""}));
    // Stops the test before the checks below index the second point.
    ASSERT_EQ(read->PointCount(), 2);
    EXPECT_FLOAT_EQ(read->load[0], 1.5f);
    EXPECT_FLOAT_EQ(read->defor[0], 0.25f);
    EXPECT_FLOAT_EQ(read->stroke[0], 3.0f);
    EXPECT_FLOAT_EQ(read->stress[0], 4.125f);
    EXPECT_FLOAT_EQ(read->strain[0], 0.0005f);
    EXPECT_FLOAT_EQ(read->time[1], 123.4567f);
    EXPECT_FLOAT_EQ(read->load[1], -2.0f);
    EXPECT_EQ(read->analysis, AwkwardRecord());
}

TEST(TestDataFileTest, WordsOtherThanNullStayAsWrittenAndNoPointsIsAFile)
{
    TestDataFixture file = bendFile();
    // Only the exact text "(null)" stands for empty: "(null)x" and "0" stay as written, and a
    // value written as nothing also reads as empty.
    file.values = {QStringLiteral("0"), QStringLiteral("(null)x"), QString()};
    file.points.clear();
    const auto read = parse(file, 3, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values, QStringList({"0", "(null)x", ""}));
    EXPECT_EQ(read->PointCount(), 0);
}

TEST(TestDataFileTest, AcceptsBareLineFeedsAndExtraBlankLines)
{
    QByteArray bytes = bendFile().bytes();
    // Only the part before the marker is changed. The record behind it holds CR LF pairs of its
    // own, which are data and must not be touched.
    const qsizetype tail = bytes.indexOf(toGbk(QStringLiteral("分析信息")));
    QByteArray head = bytes.left(tail);
    // Each line end becomes a bare LF followed by a line of one blank and one TAB, so a blank line
    // need not be empty to be skipped.
    head.replace("\r\n", "\n \t\n");
    const auto read = ParseTestDataFile(head + bytes.mid(tail), 3, bendFile().columns, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values.at(1), QStringLiteral("2007-03-05 09:07:02"));
    EXPECT_EQ(read->analysis, AwkwardRecord());
}

TEST(TestDataFileTest, RefusesFilesThatDoNotMatchThroughout)
{
    struct Case
    {
        const char *what;
        std::function<void(TestDataFixture &)> change;
        TestDataFileProblem problem;
    };
    // Each case spoils one thing in a valid file. Id 31 begins with the expected 3, so comparing
    // just the first digit would accept it; 1e39 lies above the largest float, about 3.4e38;
    // chopping the record drops its final LF together with the CR written before it, leaving 911
    // bytes.
    const std::vector<Case> cases{
        {"another test type", [](TestDataFixture &f) { f.id = 1; }, TestDataFileProblem::OtherTestType},
        {"a longer id", [](TestDataFixture &f) { f.id = 31; }, TestDataFileProblem::OtherTestType},
        {"another name", [](TestDataFixture &f) { f.name = QStringLiteral("金属材料剪切试验(用户定制)"); },
         TestDataFileProblem::Malformed},
        {"the name with more after it", [](TestDataFixture &f) { f.name += QStringLiteral("X"); },
         TestDataFileProblem::Malformed},
        {"a column line of another column",
         [](TestDataFixture &f) { f.columns[1] = QStringLiteral("试验人"); }, TestDataFileProblem::Malformed},
        {"more than 30000 points", [](TestDataFixture &f) { f.count = 30001; },
         TestDataFileProblem::Malformed},
        {"fewer point lines than the count", [](TestDataFixture &f) { f.count = 3; },
         TestDataFileProblem::Malformed},
        {"a point that is no number", [](TestDataFixture &f) { f.points[1][3] = qQNaN(); },
         TestDataFileProblem::Malformed},
        // It would become an infinite float, which the stored curve could not carry.
        {"a force no float holds", [](TestDataFixture &f) { f.points[0][0] = 1e39; },
         TestDataFileProblem::Malformed},
        {"a record short of 912 bytes", [](TestDataFixture &f) { f.record.chop(1); },
         TestDataFileProblem::Malformed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDataFixture file = bendFile();
        c.change(file);
        TestDataFileProblem problem = TestDataFileProblem::None;
        // The expected columns stay those of the bend table.
        EXPECT_FALSE(ParseTestDataFile(file.bytes(), 3, bendFile().columns, &problem));
        EXPECT_EQ(problem, c.problem);
    }

    // The id line must start at the first byte: a UTF-8 byte order mark in front of it counts as a
    // missing id line, as does an empty file.
    TestDataFileProblem problem = TestDataFileProblem::None;
    EXPECT_FALSE(ParseTestDataFile(QByteArray("\xEF\xBB\xBF") + bendFile().bytes(), 3, bendFile().columns, &problem));
    EXPECT_EQ(problem, TestDataFileProblem::NoIdLine);
    EXPECT_FALSE(ParseTestDataFile(QByteArray(), 3, bendFile().columns, &problem));
    EXPECT_EQ(problem, TestDataFileProblem::NoIdLine);
}

TEST(TestDataFileTest, TheExactPointLimitIsAccepted)
{
    // The limit is inclusive: 30000 is read, while the count 30001 is refused above. The fixture
    // takes its count line from the number of points.
    TestDataFixture file = bendFile();
    file.points.assign(30000, FixturePoint{1, 2, 3, 4, 5, 6});
    const auto read = parse(file, 3, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->PointCount(), 30000);
}

// The writer against the hand-made file: the name line of the test-type
// table, an empty value as "(null)" (never "0", which would come back as a
// result of 0), the curve rows of the curve file, the record with each LF
// stored as CR LF; and the reader gives everything back.
TEST(TestDataFileTest, WriterMatchesTheHandMadeFileByteForByte)
{
    TestDataFixture expected = bendFile();
    // Turns the list of points into six separate columns, the form CurveColumns points into; the
    // vectors must outlive it.
    std::vector<float> columns[6];
    for (const FixturePoint &p : expected.points)
        for (int c = 0; c < 6; ++c)
            columns[c].push_back(float(p[size_t(c)]));
    const CurveColumns curve{columns[0].data(), columns[1].data(), columns[2].data(),
                             columns[3].data(), columns[4].data(), columns[5].data()};
    // The fixture spells the third value "(null)"; here it is empty, so equal bytes show that the
    // writer makes the replacement.
    const QStringList values{QStringLiteral("A-1"), QStringLiteral("2007-03-05 09:07:02"), QString()};
    const QByteArray bytes = TestDataFileBytes(3, expected.columns, values, curve, 2, AwkwardRecord());
    EXPECT_EQ(bytes, expected.bytes());
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("\r\n试验人: (null)\t\r\n"))));
    // After the marker and its line end: 912 bytes and one CR for each LF byte of the record.
    const qsizetype k = AwkwardRecord().count('\n');
    ASSERT_GT(k, 0);
    // Subtracts the marker's 8 GBK bytes, its 26 equals signs and the CR LF, which leaves 912 + 7
    // = 919 bytes.
    EXPECT_EQ(bytes.size() - bytes.indexOf(toGbk(QStringLiteral("分析信息="))) - 8 - 26 - 2, 912 + k);

    const auto read = ParseTestDataFile(bytes, 3, expected.columns, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values, values);
    EXPECT_EQ(read->analysis, AwkwardRecord());
    // Exact equality holds because four decimals are enough to identify these two floats, 0.02 and
    // 123.4567.
    EXPECT_EQ(read->time, columns[5]);

    // No curve: the count 0 and the header, then the analysis block.
    const QByteArray empty = TestDataFileBytes(1, {}, {}, curve, 0, AwkwardRecord());
    // Without columns the blank line follows the name line directly.
    EXPECT_TRUE(empty.startsWith(toGbk(QStringLiteral("试验ID：1\r\n试验名称：金属材料室温拉伸试验\r\n\r\n"))));
    EXPECT_TRUE(empty.contains(toGbk(QStringLiteral("数据量：0\r\n试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间\r\n\r\n="))));
}
