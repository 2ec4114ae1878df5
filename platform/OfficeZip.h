#pragma once
// The zip container of .xlsx/.docx files, held wholly in memory. Entries keep
// their stored (compressed) bytes, so the parts nobody changes are written back
// exactly as they were read; changed parts are deflated anew.

#include <QByteArray>
#include <QString>
#include <QStringList>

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

    QStringList names() const;
    // Part names compare without regard to ASCII letter case, as packages do.
    bool contains(const QString &name) const;
    // The entry's content, inflated and checked against its CRC.
    QByteArray read(const QString &name) const;
    // Replaces the entry of that name (keeping its place) or appends a new one.
    void write(const QString &name, const QByteArray &data);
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

// Raw deflate and inflate (no zlib header), as zip entries hold them.
QByteArray RawDeflate(const QByteArray &data);
// Inflates exactly `size` bytes; an empty result with ok false when the data
// is damaged or does not give that many bytes.
QByteArray RawInflate(const QByteArray &data, qint64 size, bool *ok);
