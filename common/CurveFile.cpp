#include "common/CurveFile.h"

#include "common/InstallDir.h"
#include "common/TextScanner.h"
#include "platform/Gbk.h"
#include "platform/NumberFormat.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// "%.4f" of a double, always with ".". to_chars rounds exactly as printf does
// (correctly rounded from the binary value) and ignores the locale. A sample
// that is no number (a stress over an area of 0) is written as 0: "nan" or
// "inf" in the file would end every reader's rows there.
void appendFixed4(QByteArray &out, double value)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[64]; // the largest float takes 39 digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    out.append(buffer, result.ptr - buffer);
}

const QByteArray &countPrefix()
{
    static const QByteArray prefix = toGbk(QStringLiteral("数据量："));
    return prefix;
}

const QByteArray &headerLine()
{
    static const QByteArray line = toGbk(CurveFileHeader() + QStringLiteral("\r\n"));
    return line;
}

// "数据量：" and the count.
bool readCount(TextScanner &in, CurveScan &scan)
{
    if (!in.match(countPrefix()))
        return false;
    const std::optional<long long> named = in.readInt();
    if (!named)
        return false;
    scan.countRead = true;
    scan.named = *named;
    return true;
}

// One number of a row; a value no float holds is as unreadable as no number.
std::optional<float> readSample(TextScanner &in)
{
    const std::optional<double> value = in.readFloat();
    return value ? NarrowToFloat(*value) : std::nullopt;
}

} // namespace

QByteArray CurveFileBytes(const CurveColumns &c, int32_t count)
{
    count = std::clamp(count, 0, CurveFileMaxPoints);
    QByteArray out;
    out.reserve(64 + qsizetype(count) * 6 * 14);
    out.append(countPrefix());
    out.append(QByteArray::number(count));
    out.append("\r\n");
    out.append(headerLine());
    const float *columns[6] = {c.load, c.defor, c.stroke, c.stress, c.strain, c.time};
    for (int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 6; ++k) {
            if (k)
                out.append("\t\t");
            appendFixed4(out, columns[k] ? double(columns[k][i]) : 0.0);
        }
        out.append("\r\n");
    }
    return out;
}

CurveScan ScanCurveFile(const QByteArray &bytes, const CurveBuffers &b)
{
    CurveScan scan;
    // A NUL ends the text, wherever it stands (a write cut short leaves them):
    // nothing after it is read as a line or a number.
    const qsizetype nul = bytes.indexOf('\0');
    TextScanner in(nul < 0 ? bytes : bytes.left(nul));
    in.match(" "); // white space before the count line
    if (!readCount(in, scan))
        return scan;
    // The rest of the count line, and the header line whatever it says. Line
    // ends of CR CR LF or LF CR leave a blank line after each line: blank lines
    // before the header are passed over, so the header is never taken for the
    // empty line, nor itself read as a row. A blank line followed by a row was
    // the (empty) header.
    in.skipLine();
    in.match(" ");
    if (TextScanner probe = in; !probe.readFloat())
        in.skipLine();
    const long long limit =
        std::min<long long>({std::max(scan.named, 0LL), std::max(b.capacity, 0), CurveFileMaxPoints});
    float *columns[6] = {b.load, b.defor, b.stroke, b.stress, b.strain, b.time};
    for (; scan.rows < limit; ++scan.rows) {
        float row[6];
        for (float &value : row) {
            // A damaged row, or a value no float holds: the whole rows before it.
            const std::optional<float> read = readSample(in);
            if (!read)
                return scan;
            value = *read;
        }
        for (int k = 0; k < 6; ++k)
            if (columns[k])
                columns[k][scan.rows] = row[k];
    }
    return scan;
}

int32_t ReadCurveFileBytes(const QByteArray &bytes, const CurveBuffers &buffers)
{
    const CurveScan scan = ScanCurveFile(bytes, buffers);
    return scan.countRead ? scan.rows : -1;
}

bool CurveFileHoldsNoSamples(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    // The count alone: no buffer takes a row.
    const CurveScan scan = ScanCurveFile(bytes, CurveBuffers{.capacity = 0});
    return scan.countRead && scan.named == 0;
}

QString CurveFileHeader()
{
    return QStringLiteral("试验力\t\t变形\t\t位移\t\t应力\t\t应变\t\t时间");
}

CurveScan ScanCurveText(const QByteArray &bytes, const QString &header, float *const *columns, int columnCount,
                        int32_t capacity)
{
    CurveScan scan;
    TextScanner in(bytes);
    if (!readCount(in, scan))
        return scan;
    in.match("\n");
    in.match(toGbk(header + QLatin1Char('\n')));
    const long long limit = std::min<long long>(std::max(scan.named, 0LL), std::max(capacity, 0));
    for (long long row = 0; row < limit; ++row) {
        for (int k = 0; k < columnCount; ++k) {
            const std::optional<float> narrow = readSample(in);
            if (!narrow)
                return scan;
            if (columns[k])
                columns[k][row] = *narrow;
        }
        ++scan.rows;
    }
    return scan;
}

QString CurveFilePath()
{
    return InstallPath(QStringLiteral("tmp.crv"));
}

bool WriteCurveFile(const QString &path, const QByteArray &bytes)
{
    return WriteWholeFile(path, bytes);
}

QByteArray ReadCurveFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
