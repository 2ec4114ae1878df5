#include "platform/IniFile.h"

#include "platform/Gbk.h"
#include "platform/NumberFormat.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The profile functions work on 8-bit text: only ASCII blanks are trimmed
// (an ideographic space belongs to the value). None of these bytes, nor '=',
// '[' and ';', can be part of a GBK or GB18030 character, so a line can be
// split on them before it is decoded.
bool isAsciiSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QString asciiTrimmed(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isAsciiSpace(s[begin].unicode()))
        ++begin;
    while (end > begin && isAsciiSpace(s[end - 1].unicode()))
        --end;
    return s.mid(begin, end - begin);
}

QByteArrayView asciiTrimmed(QByteArrayView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isAsciiSpace(char16_t(uchar(s[begin]))))
        ++begin;
    while (end > begin && isAsciiSpace(char16_t(uchar(s[end - 1]))))
        --end;
    return s.sliced(begin, end - begin);
}

QString decodeGbk(QByteArrayView bytes)
{
    return fromGbk(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

enum class LineKind { Other, Section, Key };

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

// Temporary copies are named "<file>.tmp-XXXXXX" (six letters or digits).
const QString temporaryInfix = QStringLiteral(".tmp-");

QString randomSuffix()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return suffix;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

// The file as read: its bytes, and every line parsed once. A line keeps the
// bytes it had on disk until a write changes it, so text no program owns
// (comments in other encodings, characters GBK does not know) survives.
struct IniFile::Content
{
    struct Line
    {
        QByteArray bytes; // without the line end
        LineKind kind = LineKind::Other;
        QString name;              // section or key name, trimmed
        qsizetype valueBegin = 0;  // the key's value: bytes [valueBegin, valueEnd), trimmed
        qsizetype valueEnd = 0;
    };
    std::vector<Line> lines;
    bool readFailed = false;
    QByteArray data; // the bytes read; lines not written since refer into them

    static Line parse(QByteArray bytes)
    {
        Line line;
        line.bytes = std::move(bytes);
        const QByteArrayView t = asciiTrimmed(QByteArrayView(line.bytes));
        if (t.startsWith('[')) {
            const QString text = asciiTrimmed(decodeGbk(t));
            const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                line.kind = LineKind::Section;
                line.name = asciiTrimmed(text.mid(1, close - 1));
                return line;
            }
        }
        if (t.isEmpty() || t.startsWith(';'))
            return line;
        const qsizetype eq = t.indexOf('=');
        if (eq < 0)
            return line;
        const QString name = asciiTrimmed(decodeGbk(t.first(eq)));
        if (name.isEmpty())
            return line;
        const QByteArrayView value = asciiTrimmed(t.sliced(eq + 1));
        line.kind = LineKind::Key;
        line.name = name;
        line.valueBegin = value.data() - line.bytes.constData();
        line.valueEnd = line.valueBegin + value.size();
        return line;
    }

    static Content fromBytes(const QByteArray &bytes)
    {
        Content c;
        c.data = bytes;
        const QByteArray &data = c.data;
        qsizetype from = 0;
        while (from < data.size()) {
            qsizetype end = data.indexOf('\n', from);
            const qsizetype next = end < 0 ? data.size() : end + 1;
            if (end < 0)
                end = data.size();
            qsizetype stop = end;
            if (stop > from && data[stop - 1] == '\r')
                --stop;
            // A view, not a copy: a line of a hundred megabytes is not copied again.
            c.lines.push_back(parse(QByteArray::fromRawData(data.constData() + from, stop - from)));
            from = next;
        }
        return c;
    }

    QByteArray toBytes() const
    {
        qsizetype size = 0;
        for (const Line &line : lines)
            size += line.bytes.size() + 2;
        QByteArray out;
        out.reserve(size);
        for (const Line &line : lines)
            out.append(line.bytes).append("\r\n");
        return out;
    }

    QString value(const Line &line) const
    {
        return decodeGbk(QByteArrayView(line.bytes).sliced(line.valueBegin, line.valueEnd - line.valueBegin));
    }

    qsizetype findSection(const QString &section, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < qsizetype(lines.size()); ++i)
            if (lines[i].kind == LineKind::Section && sameName(lines[i].name, section))
                return i;
        return -1;
    }

    // Index of the next section's header (or the end) after the header at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < qsizetype(lines.size()) && lines[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    qsizetype findKey(const QString &section, const QString &key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key))
                return i;
        return -1;
    }

    // Sets a key; false when it already held that text.
    bool write(const QString &section, const QString &key, const QString &text)
    {
        const auto keyLine = [&] { return parse(toGbk(key + QLatin1Char('=') + text)); };
        const qsizetype header = findSection(section);
        if (header < 0) {
            lines.push_back(parse(toGbk(QLatin1Char('[') + section + QLatin1Char(']'))));
            lines.push_back(keyLine());
            return true;
        }
        const qsizetype end = sectionEnd(header);
        qsizetype insertAt = header + 1;
        for (qsizetype i = header + 1; i < end; ++i) {
            const Line &line = lines[i];
            if (line.kind == LineKind::Key && sameName(line.name, key)) {
                if (value(line) == asciiTrimmed(text))
                    return false;
                lines[i] = parse(toGbk(line.name + QLatin1Char('=') + text));
                return true;
            }
            // Blank lines before the next section stay there.
            if (!asciiTrimmed(QByteArrayView(line.bytes)).isEmpty())
                insertAt = i + 1;
        }
        lines.insert(lines.begin() + insertAt, keyLine());
        return true;
    }

    // Removes every section of that name; false when there was none.
    bool erase(const QString &section)
    {
        bool changed = false;
        for (qsizetype header = findSection(section); header >= 0; header = findSection(section, header)) {
            lines.erase(lines.begin() + header, lines.begin() + sectionEnd(header));
            changed = true;
        }
        return changed;
    }
};

// One change of a pass, kept so that the pass can be laid onto the file as it
// is when the pass commits.
struct IniFile::Edit
{
    bool erase = false;
    QString section;
    QString key;
    QString text;

    bool applyTo(Content &content) const
    {
        return erase ? content.erase(section) : content.write(section, key, text);
    }
};

// Every write of a file holds an exclusive lock on its folder from the read
// to the rename, so that two programs writing one file in turn never undo
// each other's keys. The folder, not the file: the file is replaced on every
// write, and a lock on it would go with the old copy.
class IniFile::FolderLock
{
public:
    explicit FolderLock(const QString &folder)
    {
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return; // the write that follows fails in a folder that cannot be opened
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_ = -1;
};

IniFile::IniFile(const QString &fileName) : fileName_(fileName) {}

IniFile::~IniFile() = default;

QString IniFile::folder() const
{
    return QFileInfo(fileName_).absolutePath();
}

std::unique_ptr<IniFile::Content> IniFile::readFile() const
{
    auto content = std::make_unique<Content>();
    if (fileName_.isEmpty())
        return content;
    // Read only when it is a plain file: a FIFO would block for ever and a
    // device such as /dev/zero never ends.
    QByteArray bytes;
    switch (ReadPlainFile(fileName_, -1, &bytes)) {
    case PlainFileRead::Ok:
        break;
    case PlainFileRead::Missing: // reads as empty
        return content;
    default:
        content->readFailed = true;
        return content;
    }
    *content = Content::fromBytes(bytes);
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

bool IniFile::modify(Edit edit)
{
    if (batchDepth_ > 0) {
        std::unique_ptr<Content> unused;
        Content &target = content(unused);
        // A file that is there but cannot be read must not be replaced by our few keys.
        if (target.readFailed) {
            error_ = writeError(fileName_);
            batchFailed_ = true;
            return false;
        }
        if (edit.applyTo(target))
            batchEdits_.push_back(std::move(edit));
        return true;
    }
    std::vector<Edit> edits;
    edits.push_back(std::move(edit));
    return applyToFile(edits);
}

bool IniFile::applyToFile(const std::vector<Edit> &edits)
{
    if (fileName_.isEmpty()) { // no path: nothing to write to
        error_ = writeError(fileName_);
        return false;
    }
    const FolderLock lock(folder());
    const std::unique_ptr<Content> current = readFile();
    if (current->readFailed) {
        error_ = writeError(fileName_);
        return false;
    }
    bool changed = false;
    for (const Edit &edit : edits)
        changed = edit.applyTo(*current) || changed;
    if (!changed) {
        error_.clear();
        return true;
    }
    return save(*current);
}

bool IniFile::save(const Content &content)
{
    // A temporary copy beside the file, renamed over it once it is whole: on
    // any failure the old file stays as it was. The caller holds the folder
    // lock, so the copy never meets another writer's.
    const QByteArray bytes = content.toBytes();
    // A settings file reached through a symbolic link stays a link: its target is replaced.
    const QFileInfo info(fileName_);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : fileName_;
    struct stat old{};
    const bool hadFile = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    const mode_t mode = hadFile ? (old.st_mode & 07777) : 0666;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(target + temporaryInfix + randomSuffix());
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error_ = writeError(fileName_);
        return false;
    }
    if (hadFile)
        (void)::fchmod(fd, mode); // the umask must not narrow an existing file's rights
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temporary.constData());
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
    const std::vector<Edit> edits = std::move(batchEdits_);
    batchEdits_.clear();
    batchContent_.reset();
    const bool failed = batchFailed_;
    batchFailed_ = false;
    if (failed)
        return false;
    // Only the pass's own changes go onto the file as it is now: keys another
    // program wrote since the pass read the file stay as that program left them.
    return edits.empty() ? true : applyToFile(edits);
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    std::unique_ptr<Content> holder;
    const Content &c = content(holder);
    const qsizetype at = c.findKey(asciiTrimmed(section), asciiTrimmed(key));
    return at < 0 ? defaultValue : unquoted(c.value(c.lines[at]));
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
    return modify({false, asciiTrimmed(section), asciiTrimmed(key), singleLine(value)});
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
    return modify({true, asciiTrimmed(section), {}, {}});
}

QStringList IniFile::ReadSection(const QString &section) const
{
    std::unique_ptr<Content> holder;
    const Content &c = content(holder);
    QStringList keys;
    const qsizetype header = c.findSection(asciiTrimmed(section));
    if (header < 0)
        return keys;
    const qsizetype end = c.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (c.lines[i].kind == LineKind::Key)
            keys << c.lines[i].name;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    std::unique_ptr<Content> holder;
    QStringList sections;
    for (const Content::Line &line : content(holder).lines)
        if (line.kind == LineKind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections << line.name;
    return sections;
}

bool IniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    std::unique_ptr<Content> holder;
    return content(holder).findKey(asciiTrimmed(section), asciiTrimmed(key)) >= 0;
}

int IniFile::RemoveStaleCopies(const QString &folder)
{
    static const QRegularExpression copyName(QStringLiteral("^.+\\.tmp-[A-Za-z0-9]{6}$"));
    // Under the lock no write is under way, so every copy found is one that a
    // write killed halfway left behind.
    const FolderLock lock(folder);
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (copyName.match(name).hasMatch() && QFileInfo(dir.filePath(name)).isFile() &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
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
