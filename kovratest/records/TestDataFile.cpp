#include "kovratest/records/TestDataFile.h"

#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "platform/Gbk.h"
#include "platform/NumberFormat.h"

#include <cmath>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A cursor over the file's bytes.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : bytes_(bytes) {}

    void skipSpace()
    {
        while (at_ < bytes_.size() && isSpace(bytes_[at_]))
            ++at_;
    }

    // The cursor is at white space or at the end: a fixed text ended there.
    bool atSpaceOrEnd() const { return at_ >= bytes_.size() || isSpace(bytes_[at_]); }

    // The fixed text (UTF-8 here, GBK in the file) right at the cursor.
    bool take(const QString &text)
    {
        const QByteArray gbk = toGbk(text);
        if (bytes_.mid(at_, gbk.size()) != gbk)
            return false;
        at_ += gbk.size();
        return true;
    }

    // Blanks, then the fixed text.
    bool expect(const QString &text)
    {
        skipSpace();
        return take(text);
    }

    // The next run of bytes up to white space, after a run of white space.
    QByteArray word()
    {
        skipSpace();
        const qsizetype from = at_;
        while (at_ < bytes_.size() && !isSpace(bytes_[at_]))
            ++at_;
        return bytes_.mid(from, at_ - from);
    }

    std::optional<qint64> integer()
    {
        bool ok = false;
        const qint64 value = word().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }

    std::optional<float> number()
    {
        const QByteArray text = word();
        bool ok = false;
        const double value = text.toDouble(&ok);
        // A value no float holds would become infinite in the curve: unreadable.
        return ok ? NarrowToFloat(value) : std::nullopt;
    }

    // A column value: from the first byte after the blanks and TABs that
    // follow the colon to the TAB or line end that closes the line, so that
    // blanks inside a value (a date and time) stay.
    QByteArray lineValue()
    {
        while (at_ < bytes_.size() && (bytes_[at_] == ' ' || bytes_[at_] == '\t'))
            ++at_;
        const qsizetype from = at_;
        while (at_ < bytes_.size() && bytes_[at_] != '\t' && bytes_[at_] != '\r' && bytes_[at_] != '\n')
            ++at_;
        return bytes_.mid(from, at_ - from);
    }

    // The line end closing the separator before the results: CR LF or LF.
    bool lineEnd()
    {
        if (bytes_.mid(at_, 2) == "\r\n") {
            at_ += 2;
            return true;
        }
        if (bytes_.mid(at_, 1) == "\n") {
            at_ += 1;
            return true;
        }
        return false;
    }

    // The record as the text stream stored it: every CR LF back to LF.
    QByteArray record(qsizetype size)
    {
        QByteArray out;
        out.reserve(size);
        while (out.size() < size && at_ < bytes_.size()) {
            if (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n')
                ++at_;
            out.append(bytes_[at_++]);
        }
        return out;
    }

private:
    const QByteArray &bytes_;
    qsizetype at_ = 0;
};

QString separator(const char *title)
{
    return QString(25, QLatin1Char('=')) + QString::fromUtf8(title) + QString(26, QLatin1Char('='));
}

bool readCurve(Reader &in, TestDataFile &file)
{
    if (!in.expect(separator("曲线数据")) || !in.expect(QStringLiteral("数据量：")))
        return false;
    const std::optional<qint64> count = in.integer();
    if (!count || *count > CurveFileMaxPoints)
        return false;
    for (const char *title : {"试验力", "变形", "位移", "应力", "应变", "时间"}) {
        if (!in.expect(QString::fromUtf8(title)))
            return false;
    }
    // A count below 1 reads no points.
    for (qint64 i = 0; i < *count; ++i) {
        for (std::vector<float> *column :
             {&file.load, &file.defor, &file.stroke, &file.stress, &file.strain, &file.time}) {
            const std::optional<float> value = in.number();
            if (!value)
                return false;
            column->push_back(*value);
        }
    }
    return true;
}

} // namespace

std::optional<TestDataFile> ParseTestDataFile(const QByteArray &bytes, int32_t testType,
                                              const QStringList &columnNames, TestDataFileProblem *problem)
{
    auto refuse = [problem](TestDataFileProblem why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        *problem = TestDataFileProblem::None;

    Reader in(bytes);
    if (!in.take(QStringLiteral("试验ID：")))
        return refuse(TestDataFileProblem::NoIdLine);
    const std::optional<qint64> id = in.integer();
    if (!id)
        return refuse(TestDataFileProblem::NoIdLine);
    if (*id != testType)
        return refuse(TestDataFileProblem::OtherTestType);

    const QString name = NameOfCode(TestTypes, testType);
    if (name.isEmpty() || !in.expect(QStringLiteral("试验名称：") + name) || !in.atSpaceOrEnd())
        return refuse(TestDataFileProblem::Malformed);

    TestDataFile file;
    for (const QString &column : columnNames) {
        if (!in.expect(column + QStringLiteral(":")))
            return refuse(TestDataFileProblem::Malformed);
        const QString value = fromGbk(in.lineValue());
        file.values << (value == QLatin1String("(null)") ? QString() : value);
    }
    if (!readCurve(in, file))
        return refuse(TestDataFileProblem::Malformed);

    if (!in.expect(separator("分析信息")) || !in.lineEnd())
        return refuse(TestDataFileProblem::Malformed);
    file.analysis = in.record(AnalysisResultSize);
    if (file.analysis.size() != AnalysisResultSize)
        return refuse(TestDataFileProblem::Malformed);
    return file;
}

QByteArray TestDataFileBytes(int32_t testType, const QStringList &columnNames, const QStringList &values,
                             const CurveColumns &curve, int32_t count, const QByteArray &analysis)
{
    QString head =
        QStringLiteral("试验ID：%1\n试验名称：%2\n").arg(testType).arg(NameOfCode(TestTypes, testType));
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        // An empty value as the word the reader takes for empty: a "0" would
        // come back as a result of 0 where none was.
        const QString value = i < values.size() ? values[i] : QString();
        head += columnNames[i] + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("(null)") : value) +
                QStringLiteral("\t\n");
    }
    head += QStringLiteral("\n") + separator("曲线数据") + QStringLiteral("\n");
    QByteArray out = toGbk(head).replace("\n", "\r\n");
    // The curve block is the curve file's text (already CR LF).
    out += CurveFileBytes(curve, count);
    out += toGbk(QStringLiteral("\n") + separator("分析信息") + QStringLiteral("\n")).replace("\n", "\r\n");
    // The record goes through the text stream too: each LF byte is stored as CR LF.
    for (char byte : analysis) {
        if (byte == '\n')
            out += '\r';
        out += byte;
    }
    return out;
}
