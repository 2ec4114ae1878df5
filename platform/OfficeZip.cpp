#include "platform/OfficeZip.h"

#include "platform/OfficeError.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr int EndRecordSize = 22;
constexpr quint16 FlagEncrypted = 0x0001;
constexpr quint16 FlagUtf8 = 0x0800;

quint16 le16(const QByteArray &b, qint64 at)
{
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

quint32 le32(const QByteArray &b, qint64 at)
{
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

[[noreturn]] void broken(const QString &what, const QString &why)
{
    throw OfficeError(OfficeError::Kind::BrokenPackage,
                      QStringLiteral("文件“%1”不是有效的Office文件(%2)").arg(what, why));
}

quint32 crcOf(const QByteArray &data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes 32-bit lengths; entries are bounded well below that.
    return quint32(crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

void dosNow(quint16 &time, quint16 &date)
{
    const QDateTime now = QDateTime::currentDateTime();
    const int year = qBound(1980, now.date().year(), 2107);
    date = quint16((year - 1980) << 9 | now.date().month() << 5 | now.date().day());
    time = quint16(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
}

} // namespace

struct ZipDeflater::Stream
{
    z_stream z{};
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 size = 0;
    QByteArray out;
    bool finished = false;

    [[noreturn]] static void failed()
    {
        throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("压缩数据失败"));
    }

    // Runs deflate over what is in next_in, the output appended to out.
    void run(int flush)
    {
        int result = Z_OK;
        do {
            constexpr qsizetype Step = 1 << 16;
            const qsizetype at = out.size();
            out.resize(at + Step);
            z.next_out = reinterpret_cast<Bytef *>(out.data() + at);
            z.avail_out = uInt(Step);
            result = deflate(&z, flush);
            out.resize(at + Step - qsizetype(z.avail_out));
            if (result == Z_STREAM_ERROR)
                failed();
        } while (flush == Z_FINISH ? result != Z_STREAM_END : z.avail_in > 0 || z.avail_out == 0);
    }
};

ZipDeflater::ZipDeflater(int level) : stream_(std::make_unique<Stream>())
{
    if (deflateInit2(&stream_->z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        stream_.reset();
        Stream::failed();
    }
}

ZipDeflater::~ZipDeflater()
{
    if (stream_)
        deflateEnd(&stream_->z);
}

void ZipDeflater::append(const char *data, qsizetype size)
{
    Stream &s = *stream_;
    if (s.finished)
        Stream::failed();
    // zlib takes 32-bit lengths: large pieces go in slices.
    while (size > 0) {
        const uInt piece = uInt(qMin<qsizetype>(size, 1 << 30));
        s.crc = crc32(s.crc, reinterpret_cast<const Bytef *>(data), piece);
        s.size += piece;
        s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        s.z.avail_in = piece;
        s.run(Z_NO_FLUSH);
        data += piece;
        size -= piece;
    }
}

ZipArchive::Deflated ZipDeflater::finish()
{
    Stream &s = *stream_;
    if (s.finished)
        Stream::failed();
    s.z.next_in = nullptr;
    s.z.avail_in = 0;
    s.run(Z_FINISH);
    s.finished = true;
    s.out.squeeze();
    return {std::move(s.out), quint32(s.crc), s.size};
}

QByteArray RawDeflate(const QByteArray &data)
{
    ZipDeflater deflater;
    deflater.append(data.constData(), data.size());
    return deflater.finish().stored;
}

QByteArray RawInflate(const QByteArray &data, qint64 size, bool *ok)
{
    *ok = false;
    if (size < 0 || size > ZipArchive::MaxEntrySize)
        return {};
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    // The buffer grows with what really comes out, not with what the header
    // claims, and ends one byte beyond the claim so that longer data shows as
    // an error instead of being cut silently.
    const qint64 limit = size + 1;
    QByteArray out(qsizetype(qMin<qint64>(limit, 1 << 20)), Qt::Uninitialized);
    int result = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        result = inflate(&stream, Z_FINISH);
        if (result == Z_STREAM_END || stream.avail_out > 0 || out.size() >= limit)
            break;
        out.resize(qsizetype(qMin<qint64>(limit, qint64(out.size()) * 2)));
    }
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        return {};
    out.truncate(qsizetype(size));
    *ok = true;
    return out;
}

ZipArchive ZipArchive::fromBytes(const QByteArray &bytes, const QString &what)
{
    static const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (bytes.startsWith(compoundSignature))
        throw OfficeError(OfficeError::Kind::OldBinaryFile,
                          QStringLiteral("文件“%1”是旧格式(.xls/.xlt/.doc)的Office文件，无法读取；"
                                         "请先用办公软件将它另存为.xlsx/.xltx/.docx/.dotx格式")
                              .arg(what));
    if (bytes.size() > MaxFileSize)
        broken(what, QStringLiteral("文件过大"));
    const qint64 total = bytes.size();
    if (total < EndRecordSize || le32(bytes, 0) != LocalSignature)
        broken(what, QStringLiteral("不是zip压缩包"));

    // The end record sits at the very end unless a comment (at most 65535
    // bytes) follows it.
    qint64 end = -1;
    for (qint64 at = total - EndRecordSize; at >= 0 && at >= total - EndRecordSize - 65535; --at) {
        if (le32(bytes, at) == EndSignature && at + EndRecordSize + le16(bytes, at + 20) == total) {
            end = at;
            break;
        }
    }
    if (end < 0)
        broken(what, QStringLiteral("找不到zip目录"));
    const quint16 disk = le16(bytes, end + 4);
    const quint16 directoryDisk = le16(bytes, end + 6);
    const quint16 count = le16(bytes, end + 10);
    const quint32 directorySize = le32(bytes, end + 12);
    const quint32 directoryOffset = le32(bytes, end + 16);
    if (disk != 0 || directoryDisk != 0 || le16(bytes, end + 8) != count)
        broken(what, QStringLiteral("分卷压缩包"));
    if (count == 0xffff || directoryOffset == 0xffffffffu || directorySize == 0xffffffffu)
        broken(what, QStringLiteral("不支持zip64格式"));
    if (qint64(directoryOffset) + directorySize > end)
        broken(what, QStringLiteral("zip目录越界"));

    ZipArchive archive;
    archive.what_ = what;
    // A count is only believed as far as the directory's bytes carry it.
    archive.entries_.reserve(qMin<qsizetype>(count, directorySize / 46));
    qint64 at = directoryOffset;
    const qint64 directoryEnd = qint64(directoryOffset) + directorySize;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > directoryEnd || le32(bytes, at) != CentralSignature)
            broken(what, QStringLiteral("zip目录损坏"));
        Entry entry;
        entry.flags = le16(bytes, at + 8);
        entry.method = le16(bytes, at + 10);
        entry.dosTime = le16(bytes, at + 12);
        entry.dosDate = le16(bytes, at + 14);
        entry.crc = le32(bytes, at + 16);
        const quint32 compressedSize = le32(bytes, at + 20);
        entry.size = le32(bytes, at + 24);
        const quint16 nameLength = le16(bytes, at + 28);
        const quint16 extraLength = le16(bytes, at + 30);
        const quint16 commentLength = le16(bytes, at + 32);
        const quint32 localOffset = le32(bytes, at + 42);
        const qint64 next = at + 46 + nameLength + extraLength + commentLength;
        if (next > directoryEnd || nameLength == 0)
            broken(what, QStringLiteral("zip目录损坏"));
        const QByteArray rawName = bytes.mid(at + 46, nameLength);
        entry.name = (entry.flags & FlagUtf8) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        if (compressedSize == 0xffffffffu || entry.size == 0xffffffffu || localOffset == 0xffffffffu)
            broken(what, QStringLiteral("不支持zip64格式"));
        if (entry.size > MaxEntrySize)
            broken(what, QStringLiteral("“%1”过大").arg(entry.name));
        if (qint64(localOffset) + 30 > directoryOffset || le32(bytes, localOffset) != LocalSignature)
            broken(what, QStringLiteral("“%1”的数据头损坏").arg(entry.name));
        const qint64 dataStart =
            qint64(localOffset) + 30 + le16(bytes, localOffset + 26) + le16(bytes, localOffset + 28);
        if (dataStart + compressedSize > directoryOffset)
            broken(what, QStringLiteral("“%1”的数据越界").arg(entry.name));
        if (archive.find(entry.name))
            broken(what, QStringLiteral("“%1”重复出现").arg(entry.name));
        entry.stored = bytes.mid(dataStart, compressedSize);
        // The data descriptor, if any, is dropped: sizes and CRC now sit in
        // the local header we write.
        entry.flags &= quint16(~0x0008);
        archive.entries_.push_back(std::move(entry));
        at = next;
    }
    return archive;
}

ZipArchive ZipArchive::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));
    if (file.size() > MaxFileSize)
        broken(path, QStringLiteral("文件过大"));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    return fromBytes(bytes, path);
}

const ZipArchive::Entry *ZipArchive::find(const QString &name) const
{
    for (const Entry &entry : entries_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QStringList ZipArchive::names() const
{
    QStringList names;
    for (const Entry &entry : entries_)
        names.append(entry.name);
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray ZipArchive::read(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry)
        broken(what_, QStringLiteral("缺少“%1”").arg(name));
    if (entry->flags & FlagEncrypted)
        broken(what_, QStringLiteral("“%1”已加密").arg(name));
    QByteArray data;
    bool ok = false;
    if (entry->method == 0) {
        ok = entry->stored.size() == qsizetype(entry->size);
        data = entry->stored;
    } else if (entry->method == 8) {
        data = RawInflate(entry->stored, entry->size, &ok);
    } else {
        broken(what_, QStringLiteral("“%1”的压缩方式(%2)不受支持").arg(name).arg(entry->method));
    }
    if (!ok || crcOf(data) != entry->crc)
        broken(what_, QStringLiteral("“%1”的数据损坏").arg(name));
    return data;
}

void ZipArchive::write(const QString &name, const QByteArray &data)
{
    if (data.size() > MaxEntrySize)
        throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("“%1”过大").arg(name));
    ZipDeflater deflater;
    deflater.append(data.constData(), data.size());
    writeDeflated(name, deflater.finish());
}

void ZipArchive::writeDeflated(const QString &name, Deflated data)
{
    if (data.size > MaxEntrySize || data.size < 0)
        throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("“%1”过大").arg(name));
    Entry fresh;
    fresh.name = name;
    fresh.method = 8;
    fresh.crc = data.crc;
    fresh.size = quint32(data.size);
    fresh.stored = std::move(data.stored);
    dosNow(fresh.dosTime, fresh.dosDate);
    for (Entry &entry : entries_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            fresh.name = entry.name;
            entry = std::move(fresh);
            return;
        }
    }
    entries_.push_back(std::move(fresh));
}

void ZipArchive::remove(const QString &name)
{
    std::erase_if(entries_,
                  [&](const Entry &entry) { return entry.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray ZipArchive::toBytes() const
{
    QByteArray out;
    QByteArray directory;
    for (const Entry &entry : entries_) {
        const QByteArray name = entry.name.toUtf8();
        quint16 flags = entry.flags;
        if (name != entry.name.toLatin1())
            flags |= FlagUtf8;
        if (out.size() > 0xfffffff0LL || name.size() > 0xffff)
            throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("文件过大"));
        const quint32 offset = quint32(out.size());
        auto common = [&](QByteArray &b) {
            put16(b, 20); // version needed: 2.0 (deflate)
            put16(b, flags);
            put16(b, entry.method);
            put16(b, entry.dosTime);
            put16(b, entry.dosDate);
            put32(b, entry.crc);
            put32(b, quint32(entry.stored.size()));
            put32(b, entry.size);
            put16(b, quint16(name.size()));
            put16(b, 0); // extra field
        };
        put32(out, LocalSignature);
        common(out);
        out.append(name);
        out.append(entry.stored);

        put32(directory, CentralSignature);
        put16(directory, 20); // made by: MS-DOS attributes, version 2.0
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }
    if (entries_.size() > 0xfffe || qint64(out.size()) + directory.size() > 0xfffffff0LL)
        throw OfficeError(OfficeError::Kind::WriteFailed, QStringLiteral("文件过大"));
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    put32(out, EndSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries_.size()));
    put16(out, quint16(entries_.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

void ZipArchive::saveFile(const QString &path) const
{
    const QByteArray bytes = toBytes();
    // Unbuffered, because a buffered QSaveFile (Qt 6.4) commits a short write
    // as if it were whole; here the count shows it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
}
