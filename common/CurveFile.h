#pragma once
// The curve file tmp.crv: the curve of one test as GBK text, the one layout
// every writer and reader of the curve shares (the test end, the data boards,
// the BLOB column `curve`, the office output, the report program).
//
//   "数据量：N" CR LF                                   (full-width colon)
//   "试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间" CR LF
//   N rows "%.4f\t\t%.4f\t\t%.4f\t\t%.4f\t\t%.4f\t\t%.4f" CR LF of force,
//   deformation, displacement, stress, strain and time (time is the last
//   column although it is the fourth sample buffer).
//
// Numbers always carry "." whatever the locale, and each float is widened to
// double before it is rounded to four decimals; a sample that is no finite
// number is written as 0.

#include <QByteArray>
#include <QString>

#include <cstdint>

constexpr int32_t CurveFileMaxPoints = 30000;

// The six columns in file order; each points at `count` values (or more).
struct CurveColumns
{
    const float *load = nullptr;
    const float *defor = nullptr;
    const float *stroke = nullptr;
    const float *stress = nullptr;
    const float *strain = nullptr;
    const float *time = nullptr;
};

// Where the columns are read into; each holds `capacity` values.
struct CurveBuffers
{
    float *load = nullptr;
    float *defor = nullptr;
    float *stroke = nullptr;
    float *stress = nullptr;
    float *strain = nullptr;
    float *time = nullptr;
    int32_t capacity = CurveFileMaxPoints;
};

// The bytes of the file for `count` points (bounded to 0 .. 30000).
QByteArray CurveFileBytes(const CurveColumns &columns, int32_t count);

// The one reader of the curve file, for every caller: "数据量：" and the count
// (white space before it allowed), the rest of that line and the whole header
// line skipped whatever they say (blank lines before the header, as CR CR LF
// or LF CR line ends leave them, are passed over), then at most as many rows as the count
// names, the buffers' capacity and the file hold. A line ends with CR LF, LF
// or a lone CR, and white space between numbers (blanks, TABs, line ends) is
// skipped. A number is sign, digits, point and exponent ("inf" and "nan" are
// none); a row with anything else, or with a value no float holds, is
// damaged and ends the read; a NUL ends the text wherever it stands. Only
// whole rows are stored; rows beyond those read are left as they were.
struct CurveScan
{
    bool countRead = false; // the count line was there
    long long named = 0;    // the count it names (unbounded)
    int32_t rows = 0;       // whole rows read
};
CurveScan ScanCurveFile(const QByteArray &bytes, const CurveBuffers &buffers);
// The rows ScanCurveFile read, or -1 when the bytes are no curve file (no count line).
int32_t ReadCurveFileBytes(const QByteArray &bytes, const CurveBuffers &buffers);

// No curve in the bytes: none at all, or a count that reads 0 samples (an
// imported file without points writes one). Bytes nobody can read are a
// curve as far as anyone can tell.
bool CurveFileHoldsNoSamples(const QByteArray &bytes);

// The four-column curve imports, read by the rules of TextScanner: "数据量："
// and the count, the header line matched literally (white space as any run),
// then rows of columnCount numbers into the columns (file order). Values are
// stored as they are read, so a row that breaks off keeps its earlier values;
// a value no float holds ends the read like a damaged one; at most
// `capacity` rows are read.
CurveScan ScanCurveText(const QByteArray &bytes, const QString &header, float *const *columns, int columnCount,
                        int32_t capacity);
// The header line of tmp.crv (six columns), without its line end.
QString CurveFileHeader();

// tmp.crv in the installation folder.
QString CurveFilePath();
// Replaces the file whole (temporary file renamed over it). False when it
// could not be written; the old file is then left as it was.
bool WriteCurveFile(const QString &path, const QByteArray &bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadCurveFile(const QString &path);
