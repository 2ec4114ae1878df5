#pragma once
// The exported test-data file: one specimen of a test type as GBK text, the
// layout a data board's save-as-text writes and the open dialog imports.
//
//   "试验ID：<code>"                      (full-width colons in these lines)
//   "试验名称：<name of the test type>"
//   one line per column from position 1 to FieldCount-4: "<name>: <value>\t"
//   (an empty value written as "(null)", the word that reads as empty)
//   "" then 25 "=" "曲线数据" 26 "="
//   "数据量：<N>"
//   "试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间"
//   N rows of six numbers separated by two TABs
//   "" then 25 "=" "分析信息" 26 "="
//   the 912 bytes of the results record, each byte 10 stored as 13 10.
//
// Lines end in CR LF. Where the layout has white space, any run of blanks,
// TABs, CR and LF is accepted; the fixed texts must match byte for byte, and
// nothing is skipped inside the results block.

#include "common/CurveFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct TestDataFile
{
    // The values of the column lines in file order ("(null)" already empty).
    QStringList values;
    // The curve, one entry per point.
    std::vector<float> load, defor, stroke, stress, strain, time;
    // The results record, exactly 912 bytes.
    QByteArray analysis;

    int32_t PointCount() const { return int32_t(load.size()); }
};

enum class TestDataFileProblem {
    None,
    NoIdLine,      // the bytes do not start with an ID line
    OtherTestType, // the ID names another test type
    Malformed,     // a line does not match, too many or too few points, short results
};

// Reads the whole file and checks it against the test type and the names of
// the columns its lines must carry, in order. Nothing is taken from a file
// that does not match throughout: the result is empty and `problem` says why.
std::optional<TestDataFile> ParseTestDataFile(const QByteArray &bytes, int32_t testType,
                                              const QStringList &columnNames, TestDataFileProblem *problem);

// The bytes of the file a data board exports: the ID and the name line of the
// test-type table, one line per column (names and values in file order, an
// empty value written "(null)"),
// the curve of `count` points and the 912-byte results record.
QByteArray TestDataFileBytes(int32_t testType, const QStringList &columnNames, const QStringList &values,
                             const CurveColumns &curve, int32_t count, const QByteArray &analysis);
