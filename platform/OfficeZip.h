#pragma once
// The zip container of .xlsx/.docx files, on libzip. The archive read stays in
// memory as it was; entries nobody changes are copied into the written archive
// with their stored (compressed) bytes, changed and new ones are deflated anew
// while the archive is written straight to its file.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ZipArchive
{
public:
    // Bounds for what a template may hold; a file beyond them is refused, so a
    // hostile header can never make us allocate or inflate without limit.
    static constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;
    static constexpr qint64 MaxEntrySize = 256LL * 1024 * 1024;
    static constexpr int MaxEntries = 65534;
    // Deflate gives at most about 1:1032; an entry claiming more than this is
    // no deflate stream at all.
    static constexpr qint64 MaxRatio = 1100;
    // The deflate level of changed entries that ask for none: zlib's default.
    static constexpr int DefaultLevel = 6;

    // Reads the archive; OfficeError (OldBinaryFile, BrokenPackage) when the
    // bytes are an old binary document or no sound zip, or an entry name
    // climbs out of the package ("..", absolute paths). `what` names the file
    // in messages.
    static ZipArchive fromBytes(const QByteArray &bytes, const QString &what);
    static ZipArchive readFile(const QString &path);

    // An entry's content handed over piece by piece while the archive is
    // written, so that a large entry is never whole in memory. Each call of
    // the stream gives a fresh reader; each call of a reader the next piece
    // (valid until the next call), an empty one at the end.
    using Pieces = std::function<QByteArrayView()>;
    using Stream = std::function<Pieces()>;

    QStringList names() const;
    // Part names compare without regard to ASCII letter case, as packages do.
    bool contains(const QString &name) const;
    // The entry's content, inflated and checked against its CRC and size.
    QByteArray read(const QString &name) const;
    // Replaces the entry of that name (keeping its place) or appends a new one.
    void write(const QString &name, const QByteArray &data);
    // The same with content streamed when the archive is written; level is
    // deflate's 1..9, 0 DefaultLevel. A stream beyond MaxEntrySize makes the
    // writing fail (OfficeError WriteFailed).
    void writeStreamed(const QString &name, Stream stream, int level = 0);
    void remove(const QString &name);

    QByteArray toBytes() const;
    // Writes a temporary file beside `path` and renames it over; the old file
    // stays whole on any failure (OfficeError WriteFailed).
    void saveFile(const QString &path) const;

private:
    struct Entry
    {
        QString name;
        qint64 index = -1; // in the archive read; -1 for a new entry
        bool changed = false;
        QByteArray data;
        Stream stream;
        int level = 0;
    };
    struct Reader;

    const Entry *find(const QString &name) const;
    void put(Entry fresh);
    // Writes the archive to `out` as it goes, open for writing and seekable;
    // OfficeError WriteFailed, with `out` left half written, on any failure.
    void writeArchive(QIODevice &out) const;

    QString what_;
    std::shared_ptr<Reader> reader_; // null for an archive made from nothing
    std::vector<Entry> entries_;
};
