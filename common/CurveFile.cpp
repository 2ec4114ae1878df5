#include "common/CurveFile.h"

#include "common/InstallDir.h"
#include "common/TextScanner.h"
#include "platform/Gbk.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// "%.4f" of a double, always with ".". to_chars rounds exactly as printf does
// (correctly rounded from the binary value) and ignores the locale.
void appendFixed4(QByteArray &out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr - buffer);
    else
        out.append(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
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

int32_t ReadCurveFileBytes(const QByteArray &bytes, const CurveBuffers &b)
{
    const QByteArray &prefix = countPrefix();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end && isSpace(*p))
        ++p;
    if (end - p < prefix.size() || std::memcmp(p, prefix.constData(), prefix.size()) != 0)
        return -1;
    p += prefix.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    long long named = 0;
    const auto parsed = std::from_chars(p, end, named);
    if (parsed.ec != std::errc())
        return -1;
    p = parsed.ptr;
    // Skip the rest of the count line and the header line.
    for (int line = 0; line < 2; ++line) {
        while (p < end && *p != '\n')
            ++p;
        if (p < end)
            ++p;
    }
    const long long limit = std::min<long long>({std::max(named, 0LL), b.capacity, CurveFileMaxPoints});
    float *columns[6] = {b.load, b.defor, b.stroke, b.stress, b.strain, b.time};
    int32_t rows = 0;
    for (; rows < limit; ++rows) {
        float row[6];
        for (int k = 0; k < 6; ++k) {
            while (p < end && isSpace(*p))
                ++p;
            if (p < end && *p == '+')
                ++p;
            double value = 0;
            const auto r = std::from_chars(p, end, value);
            if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
                return rows; // a short or damaged file: the whole rows read so far
            p = r.ptr;
            row[k] = static_cast<float>(value);
        }
        for (int k = 0; k < 6; ++k)
            if (columns[k])
                columns[k][rows] = row[k];
    }
    return rows;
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
    if (!in.match(countPrefix()))
        return scan;
    const std::optional<long long> named = in.readInt();
    if (!named)
        return scan;
    scan.countRead = true;
    scan.named = *named;
    in.match("\n");
    in.match(toGbk(header + QLatin1Char('\n')));
    const long long limit = std::min<long long>(std::max(scan.named, 0LL), std::max(capacity, 0));
    for (long long row = 0; row < limit; ++row) {
        for (int k = 0; k < columnCount; ++k) {
            const std::optional<double> value = in.readFloat();
            if (!value)
                return scan;
            if (columns[k])
                columns[k][row] = static_cast<float>(*value);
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
