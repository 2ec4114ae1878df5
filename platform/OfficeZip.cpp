#include "platform/OfficeZip.h"

#include "platform/OfficeError.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

[[noreturn]] void broken(const QString &what, const QString &why)
{
    throw OfficeError(OfficeError::Kind::BrokenPackage,
                      QStringLiteral("文件“%1”不是有效的Office文件(%2)").arg(what, why));
}

[[noreturn]] void writeFailed(const QString &why)
{
    throw OfficeError(OfficeError::Kind::WriteFailed, why);
}

QString libzipText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A name that would lead out of the package when taken as a path.
bool climbsOut(const QString &name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\') ||
        (name.size() > 1 && name[0].isLetter() && name[1] == u':'))
        return true;
    // A piece ".." between separators of either kind, found without copying
    // the name: a template may hold tens of thousands of names.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != u'/' && name[i] != u'\\')
            continue;
        if (i - start == 2 && name[start] == u'.' && name[start + 1] == u'.')
            return true;
        start = i + 1;
    }
    return false;
}

// Hands a stream's pieces to libzip as it asks for data while writing.
struct StreamSource
{
    ZipArchive::Stream stream;
    QString name;
    QString *failure; // what went wrong, for the writer's message
    ZipArchive::Pieces pieces;
    QByteArrayView piece;
    qint64 produced = 0;
    zip_error_t error;

    static zip_int64_t call(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *s = static_cast<StreamSource *>(self);
        // Nothing may be thrown through libzip: a failing stream becomes
        // libzip's error, which ends the writing.
        try {
            switch (command) {
            case ZIP_SOURCE_OPEN:
                s->pieces = s->stream();
                s->piece = {};
                s->produced = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return s->read(static_cast<char *>(data), qint64(length));
            case ZIP_SOURCE_CLOSE:
                s->pieces = {};
                return 0;
            case ZIP_SOURCE_STAT: {
                auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s->error);
                if (!st)
                    return -1;
                zip_stat_init(st);
                st->mtime = std::time(nullptr);
                // The size is not known before the stream ends, only its
                // bound. libzip takes the size said here for choosing the
                // header's form (without it, Zip64 fields that some office
                // programs refuse) and writes the real one after the data.
                st->size = zip_uint64_t(ZipArchive::MaxEntrySize);
                st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&s->error, data, length);
            case ZIP_SOURCE_FREE:
                zip_error_fini(&s->error);
                delete s;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
        } catch (const std::exception &e) {
            s->fail(e.what());
            zip_error_set(&s->error, ZIP_ER_MEMORY, 0);
            return -1;
        } catch (...) {
            s->fail(nullptr);
            zip_error_set(&s->error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }

    // Notes the failure for the message; quietly, being called while an
    // exception (perhaps out of memory) is handled.
    void fail(const char *why) noexcept
    {
        try {
            *failure = QStringLiteral("无法写入“%1”").arg(name);
            if (why)
                *failure += QStringLiteral("：") + QString::fromLocal8Bit(why);
        } catch (...) {
        }
    }

    zip_int64_t read(char *out, qint64 length)
    {
        qint64 done = 0;
        while (done < length) {
            if (piece.isEmpty()) {
                piece = pieces();
                if (piece.isEmpty())
                    break;
                produced += piece.size();
                if (produced > ZipArchive::MaxEntrySize) {
                    *failure = QStringLiteral("“%1”过大").arg(name);
                    zip_error_set(&error, ZIP_ER_INVAL, 0);
                    return -1;
                }
            }
            const qint64 n = qMin<qint64>(length - done, piece.size());
            std::memcpy(out + done, piece.data(), size_t(n));
            piece = piece.sliced(n);
            done += n;
        }
        return done;
    }
};

// The device an archive is written to, as libzip's target: a new archive (no
// file there yet, so libzip never reads it) whose bytes go straight to the
// device in order; libzip seeks back only to complete an entry's header once
// its data is written. Committing and rolling back are the device owner's.
struct DeviceTarget
{
    QIODevice *device;
    zip_error_t error;
    bool failed = false; // the device did not take a write or a seek

    static void release(DeviceTarget *target)
    {
        zip_error_fini(&target->error);
        delete target;
    }

    static zip_int64_t call(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *t = static_cast<DeviceTarget *>(self);
        QIODevice *device = t->device;
        switch (command) {
        case ZIP_SOURCE_STAT:
            zip_error_set(&t->error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_TELL_WRITE:
            return device->pos();
        case ZIP_SOURCE_WRITE:
            if (device->write(static_cast<const char *>(data), qint64(length)) != qint64(length)) {
                t->failed = true;
                zip_error_set(&t->error, ZIP_ER_WRITE, EIO);
                return -1;
            }
            return zip_int64_t(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t to = zip_source_seek_compute_offset(
                zip_uint64_t(device->pos()), zip_uint64_t(device->size()), data, length, &t->error);
            if (to < 0)
                return -1;
            if (!device->seek(to)) {
                t->failed = true;
                zip_error_set(&t->error, ZIP_ER_SEEK, EIO);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&t->error, data, length);
        case ZIP_SOURCE_FREE:
            release(t);
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
                ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

struct Closer
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};

} // namespace

// The archive as it was read: its bytes, and libzip's view of them for
// reading entries and copying them.
struct ZipArchive::Reader
{
    QByteArray bytes;
    std::unique_ptr<zip_t, Closer> zip;
};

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
    if (bytes.isEmpty())
        broken(what, QStringLiteral("不是zip压缩包"));

    auto reader = std::make_shared<Reader>();
    reader->bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(reader->bytes.constData(), zip_uint64_t(reader->bytes.size()), 0, &error);
    if (source)
        reader->zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!reader->zip) {
        if (source)
            zip_source_free(source);
        const QString why = zip_error_code_zip(&error) == ZIP_ER_NOZIP
                                ? QStringLiteral("不是zip压缩包")
                                : QStringLiteral("zip目录损坏：%1").arg(libzipText(&error));
        zip_error_fini(&error);
        broken(what, why);
    }
    zip_error_fini(&error);

    zip_t *zip = reader->zip.get();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > MaxEntries)
        broken(what, QStringLiteral("条目过多"));
    ZipArchive archive;
    archive.what_ = what;
    archive.reader_ = reader;
    archive.entries_.reserve(size_t(count));
    // The names seen so far, folded as find() compares them: a template of
    // tens of thousands of entries is checked in one pass, not entry by entry.
    QSet<QString> seen;
    seen.reserve(qsizetype(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            broken(what, QStringLiteral("zip目录损坏"));
        Entry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.index = i;
        if (entry.name.isEmpty())
            broken(what, QStringLiteral("zip目录损坏"));
        if (climbsOut(entry.name))
            broken(what, QStringLiteral("条目名“%1”指向包外").arg(entry.name));
        if (st.size > zip_uint64_t(MaxEntrySize))
            broken(what, QStringLiteral("“%1”过大").arg(entry.name));
        if (st.comp_method != ZIP_CM_STORE && st.size > st.comp_size * zip_uint64_t(MaxRatio))
            broken(what, QStringLiteral("“%1”的压缩比不可能").arg(entry.name));
        const QString key = entry.name.toCaseFolded();
        if (seen.contains(key))
            broken(what, QStringLiteral("“%1”重复出现").arg(entry.name));
        seen.insert(key);
        archive.entries_.push_back(std::move(entry));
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
    if (entry->changed && !entry->stream)
        return entry->data;
    if (entry->changed) {
        QByteArray data;
        const Pieces pieces = entry->stream();
        for (QByteArrayView piece = pieces(); !piece.isEmpty(); piece = pieces()) {
            if (data.size() + piece.size() > MaxEntrySize)
                writeFailed(QStringLiteral("“%1”过大").arg(name));
            data.append(piece);
        }
        return data;
    }

    zip_t *zip = reader_->zip.get();
    zip_stat_t st;
    if (zip_stat_index(zip, zip_uint64_t(entry->index), 0, &st) != 0)
        broken(what_, QStringLiteral("“%1”的数据损坏").arg(name));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        broken(what_, QStringLiteral("“%1”已加密").arg(name));
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
        broken(what_, QStringLiteral("“%1”的压缩方式(%2)不受支持").arg(name).arg(st.comp_method));
    zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(entry->index), 0);
    if (!file)
        broken(what_, QStringLiteral("“%1”的数据损坏：%2").arg(name, libzipText(zip_get_error(zip))));
    // The buffer grows with what really comes out, not with what the header
    // claims, and reaches one byte beyond the claim so that longer data shows
    // as an error instead of being cut silently. libzip checks the CRC at the
    // end of the data.
    const qint64 size = qint64(st.size);
    QByteArray data(qsizetype(qMin<qint64>(size + 1, 1 << 20)), Qt::Uninitialized);
    qint64 got = 0;
    bool ok = true;
    while (true) {
        const zip_int64_t n = zip_fread(file, data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0) {
            ok = false;
            break;
        }
        got += n;
        if (n == 0 || got > size)
            break;
        if (got == data.size())
            data.resize(qsizetype(qMin<qint64>(size + 1, qint64(data.size()) * 2)));
    }
    zip_fclose(file);
    if (!ok || got != size)
        broken(what_, QStringLiteral("“%1”的数据损坏").arg(name));
    data.truncate(qsizetype(size));
    return data;
}

void ZipArchive::put(Entry fresh)
{
    fresh.changed = true;
    for (Entry &entry : entries_) {
        if (entry.name.compare(fresh.name, Qt::CaseInsensitive) == 0) {
            fresh.name = entry.name;
            fresh.index = entry.index;
            entry = std::move(fresh);
            return;
        }
    }
    entries_.push_back(std::move(fresh));
}

void ZipArchive::write(const QString &name, const QByteArray &data)
{
    if (data.size() > MaxEntrySize)
        writeFailed(QStringLiteral("“%1”过大").arg(name));
    Entry fresh;
    fresh.name = name;
    fresh.data = data;
    put(std::move(fresh));
}

void ZipArchive::writeStreamed(const QString &name, Stream stream, int level)
{
    Entry fresh;
    fresh.name = name;
    fresh.stream = std::move(stream);
    fresh.level = level;
    put(std::move(fresh));
}

void ZipArchive::remove(const QString &name)
{
    std::erase_if(entries_,
                  [&](const Entry &entry) { return entry.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void ZipArchive::writeArchive(QIODevice &out) const
{
    if (entries_.size() > size_t(MaxEntries))
        writeFailed(QStringLiteral("文件过大"));
    if (entries_.empty()) {
        // libzip writes no archive without entries: the end record alone.
        const QByteArray endRecord = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        if (out.write(endRecord) != endRecord.size())
            writeFailed(QStringLiteral("无法写入压缩包：%1").arg(out.errorString()));
        return;
    }
    // A new archive written straight to the device, entry by entry in order:
    // entries left alone are copied from the archive read as they are stored
    // (no inflating and deflating again), the others deflated anew as libzip
    // reads them.
    auto *target = new DeviceTarget{&out, {}};
    zip_error_init(&target->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&DeviceTarget::call, target, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        if (source)
            zip_source_free(source); // frees the target too
        else
            DeviceTarget::release(target);
        const QString why = libzipText(&error);
        zip_error_fini(&error);
        writeFailed(QStringLiteral("无法建立压缩包：%1").arg(why));
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, Closer> open(zip);
    QString streamFailure; // set by a streamed entry that fails
    auto failed = [zip](const QString &name) {
        writeFailed(QStringLiteral("无法写入“%1”：%2").arg(name, libzipText(zip_get_error(zip))));
    };

    for (const Entry &entry : entries_) {
        zip_source_t *content = nullptr;
        if (!entry.changed) {
            // Start 0 and length -1: the whole entry, still compressed.
            content = zip_source_zip(zip, reader_->zip.get(), zip_uint64_t(entry.index), 0, 0, -1);
        } else if (entry.stream) {
            auto *stream = new StreamSource{entry.stream, entry.name, &streamFailure, {}, {}, 0, {}};
            zip_error_init(&stream->error);
            content = zip_source_function(zip, &StreamSource::call, stream);
            if (!content) {
                zip_error_fini(&stream->error);
                delete stream;
            }
        } else {
            // The data lives in this entry until the archive is closed below;
            // libzip only reads it.
            content = zip_source_buffer(zip, entry.data.isEmpty() ? nullptr : entry.data.constData(),
                                        zip_uint64_t(entry.data.size()), 0);
        }
        if (!content)
            failed(entry.name);
        const zip_int64_t index =
            zip_file_add(zip, entry.name.toUtf8().constData(), content, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(content);
            failed(entry.name);
        }
        // libzip's own default level is deflate's slowest; ours is zlib's.
        const int level = entry.level > 0 ? entry.level : DefaultLevel;
        if (entry.changed &&
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
            failed(entry.name);
    }
    if (zip_close(zip) != 0) {
        if (!streamFailure.isEmpty())
            writeFailed(streamFailure);
        const QString why = target->failed ? out.errorString() : libzipText(zip_get_error(zip));
        writeFailed(QStringLiteral("无法写入压缩包：%1").arg(why));
    }
    open.release(); // closed, and the target with it
}

QByteArray ZipArchive::toBytes() const
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeArchive(out);
    out.close();
    return bytes;
}

void ZipArchive::saveFile(const QString &path) const
{
    // Unbuffered, because a buffered QSaveFile (Qt 6.4) commits a short write
    // as if it were whole; unbuffered, every write's count shows it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    try {
        writeArchive(file);
    } catch (const OfficeError &e) {
        // A device that failed is the file's fault; anything else (an entry
        // that could not be produced) says what it was. The old file stays.
        if (file.error() == QFileDevice::NoError)
            throw;
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
    if (!file.commit())
        throw OfficeError(OfficeError::Kind::WriteFailed,
                          QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
}
