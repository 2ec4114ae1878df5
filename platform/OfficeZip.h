#pragma once
// The zip container of .xlsx/.docx files, held wholly in memory. Entries keep
// their stored (compressed) bytes, so the parts nobody changes are written back
// exactly as they were read; changed parts are deflated anew.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ZipArchive
{
public:
    // Bounds for what a template may hold; a file beyond them is refused, so a
    // hostile header can never make us allocate or inflate without limit.
    static constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;
    static constexpr qint64 MaxEntrySize = 256LL * 1024 * 1024;

    // Reads the archive; OfficeError (OldBinaryFile, BrokenPackage) when the
    // bytes are an old binary document or no sound zip. `what` names the file
    // in messages.
    static ZipArchive fromBytes(const QByteArray &bytes, const QString &what);
    static ZipArchive readFile(const QString &path);

    // An entry's content already deflated, with the CRC and size of what it
    // inflates to (ZipDeflater makes one).
    struct Deflated
    {
        QByteArray stored;
        quint32 crc = 0;
        qint64 size = 0;
    };

    QStringList names() const;
    // Part names compare without regard to ASCII letter case, as packages do.
    bool contains(const QString &name) const;
    // The entry's content, inflated and checked against its CRC.
    QByteArray read(const QString &name) const;
    // Replaces the entry of that name (keeping its place) or appends a new one.
    void write(const QString &name, const QByteArray &data);
    // The same with content deflated beforehand, piece by piece.
    void writeDeflated(const QString &name, Deflated data);
    void remove(const QString &name);

    QByteArray toBytes() const;
    // Writes a temporary file beside `path` and renames it over; the old file
    // stays whole on any failure (OfficeError WriteFailed).
    void saveFile(const QString &path) const;

private:
    struct Entry
    {
        QString name;
        quint16 method = 0; // 0 stored, 8 deflated
        quint16 flags = 0;
        quint16 dosTime = 0;
        quint16 dosDate = 0;
        quint32 crc = 0;
        quint32 size = 0;
        QByteArray stored;
    };

    const Entry *find(const QString &name) const;
    QString what_;
    std::vector<Entry> entries_;
};

// Deflates an entry's content as it is produced, keeping only the compressed
// bytes: a large part never has to be whole in memory.
class ZipDeflater
{
public:
    // level: zlib's 0..9, -1 its default.
    explicit ZipDeflater(int level = -1);
    ~ZipDeflater();
    ZipDeflater(const ZipDeflater &) = delete;
    ZipDeflater &operator=(const ZipDeflater &) = delete;

    void append(const char *data, qsizetype size);
    // Ends the stream (OfficeError WriteFailed when zlib fails); once only.
    ZipArchive::Deflated finish();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// Raw deflate and inflate (no zlib header), as zip entries hold them.
QByteArray RawDeflate(const QByteArray &data);
// Inflates exactly `size` bytes; an empty result with ok false when the data
// is damaged or does not give that many bytes.
QByteArray RawInflate(const QByteArray &data, qint64 size, bool *ok);
