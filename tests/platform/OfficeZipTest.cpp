#include "platform/OfficeZip.h"
#include "platform/OfficeError.h"
#include "platform/OfficePackage.h"
#include "platform/OfficeTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <optional>

using namespace office_test;

namespace {

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// Offset of the end-of-directory record (no comment in our archives).
qsizetype endRecord(const QByteArray &bytes)
{
    return bytes.size() - 22;
}

QByteArray sampleArchive()
{
    ZipArchive zip;
    zip.write(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
    zip.write(QStringLiteral("xl/数据.xml"), QByteArray(5000, 'x'));
    zip.write(QStringLiteral("empty"), QByteArray());
    return zip.toBytes();
}

} // namespace

TEST(OfficeZipTest, WrittenArchivesReadBackAndOtherReadersAcceptThem)
{
    QTemporaryDir dir;
    const QByteArray bytes = sampleArchive();
    const ZipArchive zip = ZipArchive::fromBytes(bytes, QStringLiteral("sample"));
    EXPECT_EQ(zip.names(), (QStringList{"[Content_Types].xml", "xl/数据.xml", "empty"}));
    EXPECT_EQ(zip.read(QStringLiteral("XL/数据.XML")), QByteArray(5000, 'x')); // names ignore ASCII case
    EXPECT_EQ(zip.read(QStringLiteral("empty")), QByteArray());
    EXPECT_LT(bytes.size(), 1000); // deflated

    // Entries nobody changed are written back exactly as read.
    ZipArchive copy = zip;
    copy.write(QStringLiteral("empty"), QByteArray("now full"));
    const QByteArray rewritten = copy.toBytes();
    const qsizetype firstData = bytes.indexOf("xl/");
    const QByteArray untouched = bytes.mid(firstData, bytes.indexOf("empty") - 30 - firstData);
    EXPECT_TRUE(rewritten.contains(untouched));

    const QString path = dir.filePath("sample.zip");
    copy.saveFile(path);
    EXPECT_EQ(ZipArchive::readFile(path).read(QStringLiteral("empty")), QByteArray("now full"));
    if (const std::optional<bool> accepted = externalZipCheck(path)) {
        EXPECT_TRUE(*accepted);
    }
}

TEST(OfficeZipTest, ContentStreamedPieceByPieceReadsBackWhole)
{
    // Pieces of every size, some larger than libzip's read step, together
    // 3 MB of little-compressible text; the stream is read once per writing.
    QByteArray whole;
    std::vector<QByteArray> pieces;
    uint32_t seed = 3;
    for (int piece = 0; whole.size() < 3'000'000; ++piece) {
        QByteArray bytes;
        const int size = piece % 7 == 0 ? 200'000 : piece % 5;
        for (int i = 0; i < size; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bytes.append(char('0' + (seed >> 24) % 10));
        }
        // An empty piece ends the stream: those stay out.
        if (!bytes.isEmpty())
            pieces.push_back(bytes);
        whole += bytes;
    }
    int readers = 0;
    const ZipArchive::Stream stream = [&pieces, &readers]() -> ZipArchive::Pieces {
        ++readers;
        return [&pieces, next = size_t(0)]() mutable {
            return next < pieces.size() ? QByteArrayView(pieces[next++]) : QByteArrayView();
        };
    };
    const ZipArchive::Stream nothing = [] { return [] { return QByteArrayView(); }; };

    ZipArchive zip;
    zip.writeStreamed(QStringLiteral("sheet.xml"), stream, 1);
    zip.writeStreamed(QStringLiteral("empty"), nothing);
    EXPECT_EQ(readers, 0); // nothing is produced before the archive is written
    const QByteArray bytes = zip.toBytes();
    EXPECT_EQ(readers, 1);
    EXPECT_LT(bytes.size(), whole.size() / 2);
    const ZipArchive back = ZipArchive::fromBytes(bytes, QStringLiteral("pieces"));
    EXPECT_EQ(back.read(QStringLiteral("sheet.xml")), whole); // CRC and size checked on reading
    EXPECT_EQ(back.read(QStringLiteral("empty")), QByteArray());
    EXPECT_EQ(zip.read(QStringLiteral("sheet.xml")), whole); // and before it is written
    // An entry left alone is copied as stored, not deflated anew (which would
    // take deflate's default level here, not the fastest one it was written at).
    ZipArchive changed = back;
    changed.write(QStringLiteral("empty"), QByteArray("now full"));
    const QByteArray storedSlice = bytes.mid(bytes.indexOf("sheet.xml") + 64, 4096);
    EXPECT_TRUE(changed.toBytes().contains(storedSlice));
    EXPECT_EQ(
        ZipArchive::fromBytes(changed.toBytes(), QStringLiteral("changed")).read(QStringLiteral("empty")),
        QByteArray("now full"));
    EXPECT_EQ(ZipArchive::fromBytes(zip.toBytes(), QStringLiteral("again")).read(QStringLiteral("sheet.xml")),
              whole);

    // A stream beyond the bound is refused like a content that large, and
    // so is one that fails; the archive then gives no bytes at all.
    // (The bound counts what the pieces say they hold: the large piece is
    // never touched, so it costs no memory.)
    const std::unique_ptr<char[]> untouched(new char[ZipArchive::MaxEntrySize]);
    ZipArchive large;
    large.writeStreamed(QStringLiteral("large"), [&untouched]() -> ZipArchive::Pieces {
        return [&untouched, next = 0]() mutable {
            switch (next++) {
            case 0:
                return QByteArrayView("x", 1);
            case 1:
                return QByteArrayView(untouched.get(), qsizetype(ZipArchive::MaxEntrySize));
            default:
                return QByteArrayView();
            }
        };
    });
    EXPECT_THROW(large.toBytes(), OfficeError);
    try {
        large.toBytes();
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("“large”过大")); // as for content written whole
    }
    ZipArchive failing;
    failing.writeStreamed(QStringLiteral("failing"), []() -> ZipArchive::Pieces {
        return []() -> QByteArrayView { throw std::bad_alloc(); };
    });
    try {
        failing.toBytes();
        ADD_FAILURE() << "written";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
    }
}

TEST(OfficeZipTest, BadArchivesGiveTheirErrorAndNothingElse)
{
    const QByteArray good = sampleArchive();
    const qsizetype end = endRecord(good);
    const quint32 directoryOffset = quint32(quint8(good[end + 16])) | quint32(quint8(good[end + 17])) << 8 |
                                    quint32(quint8(good[end + 18])) << 16 |
                                    quint32(quint8(good[end + 19])) << 24;

    QByteArray hugeCount = good;
    hugeCount[end + 8] = hugeCount[end + 10] = char(0xfe);
    hugeCount[end + 9] = hugeCount[end + 11] = char(0xff);
    QByteArray hugeEntry = good;
    put32(hugeEntry, directoryOffset + 46 + 19 + 24, 0x7fffffff); // second entry's size
    QByteArray hugeEntry2 = good;                                 // the size of the first entry: 4 GiB - 2
    put32(hugeEntry2, directoryOffset + 24, 0xfffffffe);
    QByteArray lyingSize = good;
    put32(lyingSize, directoryOffset + 24, 9); // "<Types/>" is 8 bytes
    QByteArray claimsMore = good;              // within the bound, far beyond the data
    put32(claimsMore, directoryOffset + 46 + 19 + 24, 200u * 1024 * 1024);
    QByteArray claimsLess = good;
    put32(claimsLess, directoryOffset + 46 + 19 + 24, 100);
    QByteArray badCrc = good;
    put32(badCrc, directoryOffset + 16, 0x12345678);
    QByteArray outside = good;
    put32(outside, end + 16, quint32(good.size()));

    ZipArchive twice;
    twice.write(QStringLiteral("dup1"), "1");
    twice.write(QStringLiteral("dup2"), "2");
    QByteArray duplicate = twice.toBytes();
    duplicate.replace("dup2", "DUP1"); // names compare without case

    struct Case
    {
        const char *what;
        QByteArray bytes;
        OfficeError::Kind kind;
        const char *readPart; // read after opening, or null when opening fails
    };
    const Case cases[] = {
        {"plain text", QByteArray("not a zip at all, just words"), OfficeError::Kind::BrokenPackage, nullptr},
        {"empty", QByteArray(), OfficeError::Kind::BrokenPackage, nullptr},
        {"old binary", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'),
         OfficeError::Kind::OldBinaryFile, nullptr},
        {"cut in half", good.left(good.size() / 2), OfficeError::Kind::BrokenPackage, nullptr},
        {"count beyond the directory", hugeCount, OfficeError::Kind::BrokenPackage, nullptr},
        {"directory outside", outside, OfficeError::Kind::BrokenPackage, nullptr},
        {"entry over the bound", hugeEntry, OfficeError::Kind::BrokenPackage, nullptr},
        {"entry of 4 GiB", hugeEntry2, OfficeError::Kind::BrokenPackage, nullptr},
        {"size that lies", lyingSize, OfficeError::Kind::BrokenPackage, "[Content_Types].xml"},
        {"claims more than it holds", claimsMore, OfficeError::Kind::BrokenPackage, "xl/数据.xml"},
        {"claims less than it holds", claimsLess, OfficeError::Kind::BrokenPackage, "xl/数据.xml"},
        {"checksum wrong", badCrc, OfficeError::Kind::BrokenPackage, "[Content_Types].xml"},
        {"missing part", good, OfficeError::Kind::BrokenPackage, "xl/workbook.xml"},
        {"same name twice", duplicate, OfficeError::Kind::BrokenPackage, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const ZipArchive zip = ZipArchive::fromBytes(c.bytes, QStringLiteral("报表.xlsx"));
            ASSERT_NE(c.readPart, nullptr) << "opened";
            zip.read(QString::fromUtf8(c.readPart));
            ADD_FAILURE() << "read";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("报表.xlsx"))) << e.message().toStdString();
        }
    }
}

// Names that would lead out of the package, and a size no deflate stream can
// give from its compressed bytes, refuse the whole archive when it is read.
TEST(OfficeZipTest, NamesLeadingOutAndImpossibleRatiosAreRefused)
{
    for (const char *name :
         {"../up.xml", "xl/../../up.xml", "/etc/abs.xml", "\\abs.xml", "C:/abs.xml", "xl\\..\\..\\up.xml"}) {
        SCOPED_TRACE(name);
        ZipArchive zip;
        zip.write(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
        zip.write(QString::fromUtf8(name), QByteArray("x"));
        try {
            ZipArchive::fromBytes(zip.toBytes(), QStringLiteral("报表.xlsx"));
            ADD_FAILURE() << "opened";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::BrokenPackage);
            EXPECT_TRUE(e.message().contains(QStringLiteral("报表.xlsx"))) << e.message().toStdString();
        }
    }
    // Names that only look alike stay readable.
    ZipArchive fine;
    fine.write(QStringLiteral("xl/..data/a..b.xml"), QByteArray("x"));
    EXPECT_EQ(ZipArchive::fromBytes(fine.toBytes(), QStringLiteral("fine"))
                  .read(QStringLiteral("xl/..data/a..b.xml")),
              QByteArray("x"));

    // The second entry (5000 bytes) claiming a size beyond the ratio bound.
    QByteArray bytes = sampleArchive();
    const qsizetype end = endRecord(bytes);
    const quint32 directoryOffset = quint32(quint8(bytes[end + 16])) | quint32(quint8(bytes[end + 17])) << 8 |
                                    quint32(quint8(bytes[end + 18])) << 16 |
                                    quint32(quint8(bytes[end + 19])) << 24;
    const qsizetype second = directoryOffset + 46 + 19;
    ASSERT_EQ(bytes.mid(second + 46, 4), "xl/\xe6");
    const quint32 compressed = quint32(quint8(bytes[second + 20])) | quint32(quint8(bytes[second + 21])) << 8;
    put32(bytes, second + 24, compressed * quint32(ZipArchive::MaxRatio) + 1);
    EXPECT_THROW(ZipArchive::fromBytes(bytes, QStringLiteral("ratio")), OfficeError);
    put32(bytes, second + 24, 5000);
    EXPECT_EQ(ZipArchive::fromBytes(bytes, QStringLiteral("ratio")).read(QStringLiteral("xl/数据.xml")),
              QByteArray(5000, 'x'));
}

namespace {

// An archive of `names`, each entry stored and empty, laid out by hand: the
// writer of this layer keeps its entries in a list, too slow to build one of
// tens of thousands.
QByteArray storedEmptyEntries(const QStringList &names)
{
    auto put16 = [](QByteArray &bytes, quint32 value) {
        bytes += char(value & 0xff);
        bytes += char((value >> 8) & 0xff);
    };
    auto put32le = [&](QByteArray &bytes, quint32 value) {
        put16(bytes, value & 0xffff);
        put16(bytes, value >> 16);
    };
    QByteArray local, central;
    for (const QString &name : names) {
        const QByteArray utf8 = name.toUtf8();
        const quint32 offset = quint32(local.size());
        local += "PK\x03\x04";
        put16(local, 20);    // version needed
        put16(local, 0x800); // names in UTF-8
        put16(local, 0);     // stored
        put32le(local, 0);   // time and date
        put32le(local, 0);   // CRC of nothing
        put32le(local, 0);   // compressed size
        put32le(local, 0);   // size
        put16(local, quint32(utf8.size()));
        put16(local, 0); // extra
        local += utf8;
        central += "PK\x01\x02";
        put16(central, 20); // made by
        put16(central, 20); // needed
        put16(central, 0x800);
        put16(central, 0);
        put32le(central, 0);
        put32le(central, 0);
        put32le(central, 0);
        put32le(central, 0);
        put16(central, quint32(utf8.size()));
        put16(central, 0);   // extra
        put16(central, 0);   // comment
        put16(central, 0);   // disk
        put16(central, 0);   // internal attributes
        put32le(central, 0); // external attributes
        put32le(central, offset);
        central += utf8;
    }
    QByteArray bytes = local + central;
    bytes += "PK\x05\x06";
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, quint32(names.size()));
    put16(bytes, quint32(names.size()));
    put32le(bytes, quint32(central.size()));
    put32le(bytes, quint32(local.size()));
    put16(bytes, 0);
    return bytes;
}

// The processor time of the calling thread: what reading costs the GUI
// thread, whatever else the machine is busy with at the same time.
double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least time of up to three reads of `bytes` (one under `bound` is
// enough); the read's error, if any, goes to `failure`.
double leastReadTime(const QByteArray &bytes, double bound, qsizetype entries,
                     std::optional<OfficeError> *failure = nullptr)
{
    double least = 1e9;
    for (int attempt = 0; attempt < 3 && least >= bound; ++attempt) {
        const double start = threadSeconds();
        try {
            const ZipArchive zip = ZipArchive::fromBytes(bytes, QStringLiteral("大.xlsx"));
            EXPECT_EQ(zip.names().size(), entries);
        } catch (const OfficeError &e) {
            if (failure)
                failure->emplace(e);
        }
        least = std::min(least, threadSeconds() - start);
        if (least > 5 * bound)
            break; // no busy machine makes a read in one pass cost that much
    }
    return least;
}

} // namespace

// A template with as many entries as is allowed is read at once, not in a
// time that grows with the square of its entries (over 20 s before), and a
// name repeated at its very end is still found. The one timed test of the
// suite: a freeze of the office output on the GUI thread is the fault. The
// bound is 2 s; on a machine so busy that even an eighth of the entries
// takes long, the reading may take no more than linear growth allows (8
// times that, and as much again for the library's own overhead), which the
// square of the entries (64 times) never meets.
TEST(OfficeZipTest, TheMostEntriesAllowedAreReadInOnePass)
{
    QStringList names;
    for (int i = 0; i < ZipArchive::MaxEntries; ++i)
        names << QStringLiteral("xl/p%1.xml").arg(i, 5, 10, QLatin1Char('0'));
    const QStringList eighth = names.mid(0, names.size() / 8);
    const double bound = std::max(2.0, 16 * leastReadTime(storedEmptyEntries(eighth), 0.25, eighth.size()));
    const QByteArray bytes = storedEmptyEntries(names);
    EXPECT_LT(leastReadTime(bytes, bound, names.size()), bound);
    EXPECT_EQ(ZipArchive::fromBytes(bytes, QStringLiteral("大.xlsx")).read(names.last()), QByteArray());

    names.last() = names.first().toUpper();
    std::optional<OfficeError> failure;
    EXPECT_LT(leastReadTime(storedEmptyEntries(names), bound, names.size(), &failure), bound);
    ASSERT_TRUE(failure.has_value()) << "opened";
    EXPECT_EQ(failure->kind(), OfficeError::Kind::BrokenPackage);
    EXPECT_EQ(failure->message(),
              QStringLiteral("文件“大.xlsx”不是有效的Office文件(“XL/P00000.XML”重复出现)"));
}

TEST(OfficeZipTest, FailedSaveLeavesTheFileThereWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.zip");
    const QByteArray old = sampleArchive();
    ASSERT_TRUE(writeFileBytes(path, old));
    ZipArchive zip = ZipArchive::fromBytes(old, path);
    zip.write(QStringLiteral("new"), "x");
    try {
        zip.saveFile(dir.filePath("missing/folder/out.zip"));
        ADD_FAILURE() << "saved";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
    }
    // A directory in the file's place cannot be replaced either.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.zip"));
    EXPECT_THROW(zip.saveFile(dir.filePath("taken.zip")), OfficeError);
    EXPECT_EQ(fileBytes(path), old);
    // Nor is the file touched when an entry fails halfway, while the archive
    // is already going to disk; the error names the entry.
    zip.writeStreamed(QStringLiteral("failing"), []() -> ZipArchive::Pieces {
        return [next = 0]() mutable -> QByteArrayView {
            if (next++ < 3)
                return "some data";
            throw std::bad_alloc();
        };
    });
    try {
        zip.saveFile(path);
        ADD_FAILURE() << "saved";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法写入“failing”"))) << e.message().toStdString();
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.zip"}); // no temporary left
}

namespace {

// The local header of an entry: what a reader walking the file sees before
// the entry's data, checked against the central directory's record.
struct ZipTestLocalHeader
{
    quint16 version = 0;
    quint16 extraLength = 0;
    bool sizesAsInDirectory = false;
};

ZipTestLocalHeader zipTestLocalHeader(const QByteArray &bytes, const QByteArray &name)
{
    auto get16 = [&bytes](qsizetype at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    const qsizetype local = bytes.indexOf(name) - 30;
    const qsizetype central = bytes.indexOf(name, local + 31) - 46;
    ZipTestLocalHeader header;
    if (local < 0 || central < 0 || bytes.mid(local, 4) != "PK\x03\x04" ||
        bytes.mid(central, 4) != "PK\x01\x02")
        return header;
    header.version = get16(local + 4);
    header.extraLength = get16(local + 28);
    header.sizesAsInDirectory = bytes.mid(local + 14, 12) == bytes.mid(central + 16, 12); // CRC and sizes
    return header;
}

} // namespace

// The archive goes straight to its file, streamed entries included, with
// plain headers: a streamed entry's size is known only after its data, yet it
// carries no Zip64 fields (which some office programs refuse in a small file)
// and its header holds the real CRC and sizes.
TEST(OfficeZipTest, StreamedEntriesWrittenToTheFileWithPlainHeaders)
{
    QTemporaryDir dir;
    QByteArray whole;
    for (int i = 0; i < 200'000; ++i)
        whole += QByteArray::number(i * 7) + ' ';
    ZipArchive zip;
    zip.write(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"));
    zip.writeStreamed(QStringLiteral("xl/worksheets/sheet1.xml"), [&whole]() -> ZipArchive::Pieces {
        return [&whole, at = qsizetype(0)]() mutable {
            const QByteArrayView piece =
                QByteArrayView(whole).sliced(at, qMin<qsizetype>(30'000, whole.size() - at));
            at += piece.size();
            return piece;
        };
    });
    const QString path = dir.filePath("streamed.xlsx");
    zip.saveFile(path);
    const QByteArray saved = fileBytes(path);
    for (const QByteArray name :
         {QByteArray("[Content_Types].xml"), QByteArray("xl/worksheets/sheet1.xml")}) {
        SCOPED_TRACE(name.constData());
        const ZipTestLocalHeader header = zipTestLocalHeader(saved, name);
        EXPECT_EQ(header.version, 20);
        EXPECT_EQ(header.extraLength, 0);
        EXPECT_TRUE(header.sizesAsInDirectory);
    }
    const ZipArchive back = ZipArchive::readFile(path);
    EXPECT_EQ(back.read(QStringLiteral("xl/worksheets/sheet1.xml")), whole);
    EXPECT_LT(saved.size(), whole.size() / 2);
    if (const std::optional<bool> accepted = externalZipCheck(path)) {
        EXPECT_TRUE(*accepted);
    }

    // An archive without entries is still one.
    ZipArchive none;
    none.saveFile(path);
    EXPECT_TRUE(ZipArchive::readFile(path).names().isEmpty());
}

TEST(OfficeZipTest, PackagePartsResolveRelativeTargets)
{
    EXPECT_EQ(OfficePackage::relationshipsPart("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(OfficePackage::relationshipsPart(""), "_rels/.rels");
    EXPECT_EQ(OfficePackage::resolve("xl/drawings/drawing1.xml", "../media/image1.png"),
              "xl/media/image1.png");
    EXPECT_EQ(OfficePackage::resolve("xl/workbook.xml", "/xl/worksheets/sheet1.xml"),
              "xl/worksheets/sheet1.xml");
    EXPECT_EQ(OfficePackage::resolve("", "word/document.xml"), "word/document.xml");
    EXPECT_EQ(OfficePackage::relativeTarget("xl/drawings/drawing1.xml", "xl/media/image1.png"),
              "../media/image1.png");
    EXPECT_EQ(OfficePackage::relativeTarget("xl/worksheets/sheet1.xml", "xl/drawings/drawing2.xml"),
              "../drawings/drawing2.xml");
    EXPECT_EQ(OfficePackage::relativeTarget("word/document.xml", "word/media/image1.png"),
              "media/image1.png");
}
