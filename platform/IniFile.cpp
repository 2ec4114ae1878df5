#include "platform/IniFile.h"

#include "platform/Gbk.h"
#include "platform/NumberFormat.h"

#include <QFile>
#include <QSaveFile>

struct IniFile::Content
{
    QStringList lines; // without line ends
    bool readFailed = false;
};

namespace {

// The profile functions work on 8-bit text: only ASCII blanks are trimmed
// (an ideographic space belongs to the value).
bool isAsciiSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QString asciiTrimmed(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isAsciiSpace(s[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

enum class LineKind { Other, Section, Key };

struct Line
{
    LineKind kind = LineKind::Other;
    QString name;
    QString value;
};

Line parseLine(const QString &text)
{
    const QString t = asciiTrimmed(text);
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        if (close > 0)
            return {LineKind::Section, asciiTrimmed(t.mid(1, close - 1)), {}};
    }
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return {};
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    const QString name = asciiTrimmed(t.left(eq));
    if (name.isEmpty())
        return {};
    return {LineKind::Key, name, asciiTrimmed(t.mid(eq + 1))};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype findSection(const QStringList &lines, const QString &section, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        const Line line = parseLine(lines[i]);
        if (line.kind == LineKind::Section && sameName(line.name, section))
            return i;
    }
    return -1;
}

// Index of the next section's header (or the end) after the header at `header`.
qsizetype sectionEnd(const QStringList &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && parseLine(lines[i]).kind != LineKind::Section)
        ++i;
    return i;
}

qsizetype findKey(const QStringList &lines, const QString &section, const QString &key)
{
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line line = parseLine(lines[i]);
        if (line.kind == LineKind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A line break inside a value would start a new key or section of its own.
QString singleLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QString writeError(const QString &fileName)
{
    return QStringLiteral("Unable to write to %1").arg(fileName);
}

} // namespace

IniFile::IniFile(const QString &fileName) : fileName_(fileName) {}

IniFile::~IniFile() = default;

std::unique_ptr<IniFile::Content> IniFile::readFile() const
{
    auto content = std::make_unique<Content>();
    QFile file(fileName_);
    if (!file.exists())
        return content;
    if (!file.open(QIODevice::ReadOnly)) {
        content->readFailed = true;
        return content;
    }
    const QString text = fromGbk(file.readAll());
    if (text.isEmpty())
        return content;
    content->lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        content->lines.removeLast();
    for (QString &line : content->lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return content;
}

IniFile::Content &IniFile::content(std::unique_ptr<Content> &holder) const
{
    if (batchDepth_ > 0) {
        if (!batchContent_)
            batchContent_ = readFile();
        return *batchContent_;
    }
    holder = readFile();
    return *holder;
}

template <typename Edit> bool IniFile::modify(Edit edit)
{
    std::unique_ptr<Content> holder;
    Content &target = content(holder);
    // A file that is there but cannot be read must not be replaced by our few keys.
    if (target.readFailed) {
        error_ = writeError(fileName_);
        if (batchDepth_ > 0)
            batchFailed_ = true;
        return false;
    }
    const bool changed = edit(target.lines);
    if (batchDepth_ > 0) {
        batchDirty_ = batchDirty_ || changed;
        return true;
    }
    if (!changed) {
        error_.clear();
        return true;
    }
    return save(target);
}

bool IniFile::save(const Content &content)
{
    QString text = content.lines.join(QStringLiteral("\r\n"));
    if (!content.lines.isEmpty())
        text += QStringLiteral("\r\n");
    const QByteArray bytes = toGbk(text);
    // QSaveFile writes a temporary file in the same folder and renames it over
    // the old one on commit; on any failure the old file stays as it was.
    // Unbuffered, because a buffered QSaveFile (Qt 6.4) commits a short write
    // (disk full, size limit) as if it were whole; here the count shows it.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        error_ = writeError(fileName_);
        return false;
    }
    error_.clear();
    return true;
}

bool IniFile::endBatch()
{
    if (--batchDepth_ > 0)
        return true;
    const std::unique_ptr<Content> pending = std::move(batchContent_);
    const bool dirty = batchDirty_;
    const bool failed = batchFailed_;
    batchDirty_ = false;
    batchFailed_ = false;
    if (failed)
        return false;
    return dirty ? save(*pending) : true;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    std::unique_ptr<Content> holder;
    const QStringList &lines = content(holder).lines;
    const qsizetype at = findKey(lines, asciiTrimmed(section), asciiTrimmed(key));
    return at < 0 ? defaultValue : unquoted(parseLine(lines[at]).value);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return StrToIntDef(ReadString(section, key, QString()), defaultValue);
}

double IniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    return text.isEmpty() ? defaultValue : StrToFloatDef(text, defaultValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = asciiTrimmed(section);
    const QString keyName = asciiTrimmed(key);
    const QString text = singleLine(value);
    return modify([&](QStringList &lines) {
        const qsizetype header = findSection(lines, sectionName);
        if (header < 0) {
            lines << QLatin1Char('[') + sectionName + QLatin1Char(']') << keyName + QLatin1Char('=') + text;
            return true;
        }
        const qsizetype end = sectionEnd(lines, header);
        qsizetype insertAt = header + 1;
        for (qsizetype i = header + 1; i < end; ++i) {
            const Line line = parseLine(lines[i]);
            if (line.kind == LineKind::Key && sameName(line.name, keyName)) {
                if (line.value == asciiTrimmed(text))
                    return false;
                lines[i] = line.name + QLatin1Char('=') + text;
                return true;
            }
            // Blank lines before the next section stay there.
            if (!asciiTrimmed(lines[i]).isEmpty())
                insertAt = i + 1;
        }
        lines.insert(insertAt, keyName + QLatin1Char('=') + text);
        return true;
    });
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, IntToStr(value));
}

bool IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, FloatToStr(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::EraseSection(const QString &section)
{
    const QString sectionName = asciiTrimmed(section);
    return modify([&](QStringList &lines) {
        bool changed = false;
        for (qsizetype header = findSection(lines, sectionName); header >= 0;
             header = findSection(lines, sectionName, header)) {
            lines.remove(header, sectionEnd(lines, header) - header);
            changed = true;
        }
        return changed;
    });
}

QStringList IniFile::ReadSection(const QString &section) const
{
    std::unique_ptr<Content> holder;
    const QStringList &lines = content(holder).lines;
    QStringList keys;
    const qsizetype header = findSection(lines, asciiTrimmed(section));
    if (header < 0)
        return keys;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line line = parseLine(lines[i]);
        if (line.kind == LineKind::Key)
            keys << line.name;
    }
    return keys;
}

QStringList IniFile::ReadSections() const
{
    std::unique_ptr<Content> holder;
    QStringList sections;
    for (const QString &text : content(holder).lines) {
        const Line line = parseLine(text);
        if (line.kind == LineKind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections << line.name;
    }
    return sections;
}

bool IniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return ReadSection(section).contains(asciiTrimmed(key), Qt::CaseInsensitive);
}

IniFile::Batch::Batch(IniFile &file) : file_(file)
{
    ++file_.batchDepth_;
}

IniFile::Batch::~Batch()
{
    if (open_)
        commit();
}

bool IniFile::Batch::commit()
{
    if (!open_)
        return true;
    open_ = false;
    return file_.endBatch();
}
