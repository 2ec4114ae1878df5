/*
 * Checks how reports are written to and read from template files, and how their objects are found
 * by name. The file tests build a report in memory, save it in a temporary folder and load it into
 * another report that already holds a memo: a good load must replace that content, a failed one
 * must leave it equal to a newly built copy. Broken input is made by cutting a good file, by
 * wrapping single bad elements in a valid page, or by forging the size in a picture's header. The
 * lookup tests need no files and change one report step by step, searching again after the
 * changes.
 */
#include "platform/report/Report.h"

#include "platform/Gbk.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <optional>

#include <unistd.h>

namespace {

// The colours depend on both coordinates, so a mirrored, shifted or cropped picture compares
// unequal. The largest values are 6 * 30 = 180, 4 * 50 = 200 and (6 + 4) * 20 = 200, which fit a
// colour channel. The odd width also needs row padding in a 24-bit BMP: 7 * 3 = 21 bytes are
// filled up to 24.
QImage testPicture()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) * 20));
    }
    return image;
}

// The size is fixed at 200 x 20; a caller that needs another one calls setBounds again. An empty
// list means no lines at all, which is not the same as one empty line.
std::shared_ptr<ReportMemoView> memo(const QString &name, int left, int top, const QStringList &lines)
{
    auto view = ReportMemoView::create(name);
    view->setBounds(left, top, 200, 20);
    view->lines = lines;
    return view;
}

// Two pages in both orientations with every kind of object and the texts that
// a careless writer loses: Chinese, blanks at the ends, empty lines, control
// characters, characters GBK cannot hold.
Report sampleReport(const QString &bitmapPath)
{
    Report report;
    ReportPage &first = report.addPage();
    auto title = memo(QStringLiteral("Memo_Caption1"), 297, 100, {QStringLiteral("拉伸试验报告")});
    title->fontSize = 18;
    title->bandAlign = BandAlign::Center;
    title->setBounds(297, 100, 180, 40);
    first.append(title);
    // The outer blanks and the empty second line get lost if the reader trims texts or skips empty
    // elements.
    auto hint = memo(QStringLiteral("Memo_Hint"), 20, 20, {QStringLiteral("  前后有空格  "), QString()});
    hint->visible = false;
    first.append(hint);
    first.append(memo(QStringLiteral("Memo_Empty"), 20, 20, {}));
    // XML readers turn a bare carriage return into a line feed, and XML 1.0 does not allow the
    // character U+0001 at all, so these lines survive only if the writer encodes them. The last
    // line mixes characters outside GBK with the ones XML reserves for markup.
    auto head = memo(QStringLiteral("Memo_RightHead"), 20, 20,
                     {QStringLiteral("a\tb"), QStringLiteral("回车\r在中间"), QString(QChar(1)) + "x",
                      QStringLiteral("ẞ 😀 ½ &<>\"'")});
    head->fontName = QStringLiteral("黑体");
    head->fontSize = 6;
    head->bandAlign = BandAlign::Right;
    first.append(head);
    auto top = ReportLineView::create(QStringLiteral("Line10"));
    top->setBounds(100, 210, 558, 0);
    first.append(top);
    auto side = ReportLineView::create(QStringLiteral("Line_Left"));
    // A vertical line with a negative height: it runs up from 210 to 150, and the sign has to
    // survive the file.
    side->setBounds(100, 210, 0, -60);
    first.append(side);

    ReportPage &second = report.addPage();
    second.setOrientation(ReportOrientation::Landscape);
    // Two margins of different values, one of them 0, so that a swapped margin or a zero taken for
    // a missing value is noticed.
    second.marginLeft = 55;
    second.marginBottom = 0;
    auto picture = ReportPictureView::create(QStringLiteral("Picture_LoadTime"));
    picture->setBounds(228, 245, 600, 400);
    picture->bandAlign = BandAlign::Center;
    // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a report.
    EXPECT_TRUE(picture->loadBitmap(bitmapPath).ok());
    second.append(picture);
    // A picture object without an image has to come back without one too.
    second.append(ReportPictureView::create(QStringLiteral("Picture_Empty")));
    // The name puts Chinese characters into an attribute, not just into element text. The
    // bracketed text is kept here as plain characters.
    auto field = memo(QStringLiteral("Memo_CData抗拉强度3"), 518, 215,
                      {QStringLiteral("[MainDataModule.RepADOQuery.抗拉强度]")});
    field->bandAlign = BandAlign::Left;
    second.append(field);
    return report;
}

// The temporary folder belongs to one test and is removed with its files afterwards, so the tests
// can reuse file names.
class ReportFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(dir_.path()).filePath(name); }

    // Writes the bitmap on the first call in a test and returns the same file after that. That
    // first call needs a disk that can be written, so it has to come before a FileSizeLimit.
    QString bitmap()
    {
        const QString file = path(QStringLiteral("curve.bmp"));
        if (!QFile::exists(file))
            EXPECT_TRUE(testPicture().save(file, "BMP"));
        return file;
    }

    // A report that a failed load must leave exactly as it was.
    static Report heldReport()
    {
        Report report;
        report.addPage().append(memo(QStringLiteral("Memo_Held"), 1, 2, {QStringLiteral("保留")}));
        return report;
    }

    QTemporaryDir dir_;
};

TEST_F(ReportFileTest, RoundTripKeepsEveryPageObjectAndPixel)
{
    const Report saved = sampleReport(bitmap());
    ASSERT_TRUE(saved.saveToFile(path(QStringLiteral("t.frf"))).ok());

    // Starts with another memo in it, so the comparison also proves that loading replaces the old
    // pages and does not add to them.
    Report loaded = heldReport();
    const ReportResult result = loaded.loadFromFile(path(QStringLiteral("t.frf")));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_TRUE(loaded == saved);

    // The single checks back up the comparison of whole reports, which would not notice a field
    // that its operator leaves out.
    ASSERT_EQ(loaded.pageCount(), 2);
    EXPECT_EQ(loaded.page(1).orientation(), ReportOrientation::Landscape);
    // Landscape swaps the sides of the 2100 x 2970 sheet.
    EXPECT_EQ(loaded.page(1).paperWidth(), 2970);
    EXPECT_EQ(loaded.page(1).paperHeight(), 2100);
    const ReportMemoView *hint = loaded.findMemo(QStringLiteral("Memo_Hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->lines, QStringList({QStringLiteral("  前后有空格  "), QString()}));
    EXPECT_FALSE(hint->visible);
    EXPECT_TRUE(loaded.findMemo(QStringLiteral("Memo_Empty"))->lines.isEmpty());
    EXPECT_EQ(loaded.findMemo(QStringLiteral("Memo_RightHead"))->lines.at(3), QStringLiteral("ẞ 😀 ½ &<>\"'"));
    const ReportPictureView *picture = loaded.findPicture(QStringLiteral("Picture_LoadTime"));
    ASSERT_NE(picture, nullptr);
    // QImage treats different pixel formats as unequal, so the loaded picture is brought to the
    // format of the test picture first.
    EXPECT_EQ(picture->picture.convertToFormat(QImage::Format_RGB32), testPicture());
    EXPECT_TRUE(loaded.findPicture(QStringLiteral("Picture_Empty"))->picture.isNull());
}

// Loads a good picture, then tries a missing file and a damaged one; after both failures the first
// picture must still be there.
TEST_F(ReportFileTest, PictureThatCannotBeLoadedStaysAsItWas)
{
    auto picture = ReportPictureView::create(QStringLiteral("Picture_LoadDefor"));
    ASSERT_TRUE(picture->loadBitmap(bitmap()).ok());
    const ReportResult missing = picture->loadBitmap(path(QStringLiteral("none.bmp")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(path(QStringLiteral("none.bmp"))));
    // The bytes begin with the BMP signature, so they look like a bitmap up to the point where the
    // header is read.
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("bad.bmp")), "BM garbage"));
    EXPECT_FALSE(picture->loadBitmap(path(QStringLiteral("bad.bmp"))).ok());
    EXPECT_EQ(picture->picture.convertToFormat(QImage::Format_RGB32), testPicture());
}

TEST_F(ReportFileTest, FileIsGbkXmlThatDeclaresItsEncoding)
{
    ASSERT_TRUE(sampleReport(bitmap()).saveToFile(path(QStringLiteral("t.frf"))).ok());
    const QByteArray bytes = fileBytes(path(QStringLiteral("t.frf")));
    // Compares exact bytes, line ends included, so a change in the layout of the first two lines
    // fails here.
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<KovraReport version=\"1\">\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")); // CR LF line ends throughout
    // Together with the next check this shows that the text really is in the declared encoding and
    // not UTF-8 under a GBK label.
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("拉伸试验报告"))));
    EXPECT_FALSE(bytes.contains(QStringLiteral("拉伸试验报告").toUtf8()));
    // What GBK cannot hold is kept as a character reference, not as "?".
    EXPECT_TRUE(bytes.contains("&#x1E9E;")) << bytes.toStdString();
    // This character takes two UTF-16 units in a QString. It has to become one reference to the
    // whole code point, since XML forbids references to the two halves.
    EXPECT_TRUE(bytes.contains("&#x1F600;"));
}

// The text is typed by hand, so the reader is tested without its own writer. It breaks lines
// between attributes and indents elements, which must not matter, while the blanks inside a Text
// element must be kept.
TEST_F(ReportFileTest, HandMadeSampleLoadsToItsObjects)
{
    const QString sample = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"
        "<KovraReport version=\"1\">\r\n"
        " <Page paperWidth=\"2100\" paperHeight=\"2970\" orientation=\"portrait\"\r\n"
        "       marginLeft=\"100\" marginTop=\"100\" marginRight=\"100\" marginBottom=\"100\">\r\n"
        "  <Memo name=\"Memo_Centerfoot\" left=\"20\" top=\"1036\" width=\"56\" height=\"20\" "
        "visible=\"1\"\r\n"
        "        fontName=\"宋体\" fontSize=\"6\" bandAlign=\"center\"><Text>第 1 页</Text></Memo>\r\n"
        "  <Line name=\"Line_Bottom\" left=\"100\" top=\"270\" width=\"558\" height=\"0\" visible=\"1\"/>\r\n"
        "  <Memo name=\"Memo_Check\" left=\"20\" top=\"20\" width=\"50\" height=\"20\" visible=\"0\"\r\n"
        "        fontName=\"宋体\" fontSize=\"10\" bandAlign=\"none\"><Text> 1 </Text><Text/></Memo>\r\n"
        " </Page>\r\n"
        "</KovraReport>\r\n");
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("s.frf")), toGbk(sample)));

    Report report;
    const ReportResult result = report.loadFromFile(path(QStringLiteral("s.frf")));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_EQ(report.pageCount(), 1);
    const ReportPage &page = report.page(0);
    EXPECT_EQ(page.paperHeight(), 2970);
    ASSERT_EQ(page.count(), 3);

    ASSERT_EQ(page.object(0)->kind(), ReportObject::Kind::Memo);
    // The cast is covered by the check of the kind just before it.
    const auto &foot = static_cast<const ReportMemoView &>(*page.object(0));
    EXPECT_EQ(foot.name(), QStringLiteral("Memo_Centerfoot"));
    EXPECT_EQ(QRect(foot.left, foot.top, foot.width, foot.height), QRect(20, 1036, 56, 20));
    EXPECT_EQ(foot.fontName, QStringLiteral("宋体"));
    EXPECT_EQ(foot.fontSize, 6);
    EXPECT_EQ(foot.bandAlign, BandAlign::Center);
    EXPECT_EQ(foot.lines, QStringList{QStringLiteral("第 1 页")});

    ASSERT_EQ(page.object(1)->kind(), ReportObject::Kind::Line);
    EXPECT_EQ(page.object(1)->name(), QStringLiteral("Line_Bottom"));
    EXPECT_EQ(page.object(1)->width, 558);
    EXPECT_EQ(page.object(1)->height, 0);

    const auto &check = static_cast<const ReportMemoView &>(*page.object(2));
    EXPECT_FALSE(check.visible);
    // The empty Text element counts as a line of its own, so there are two lines, and the first
    // keeps its blanks.
    EXPECT_EQ(check.lines, QStringList({QStringLiteral(" 1 "), QString()}));

    // The same document declared UTF-8 reads the same.
    QString utf8 = sample;
    // The declaration and the bytes change together; a reader that assumed GBK would garble the
    // Chinese text here.
    utf8.replace(QStringLiteral("encoding=\"GBK\""), QStringLiteral("encoding=\"UTF-8\""));
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("u.frf")), utf8.toUtf8()));
    Report fromUtf8;
    ASSERT_TRUE(fromUtf8.loadFromFile(path(QStringLiteral("u.frf"))).ok());
    EXPECT_TRUE(fromUtf8 == report);
}

// Success does not mean that something was loaded: a missing file also reports ok and leaves the
// report as it is.
TEST_F(ReportFileTest, MissingFileLoadsNothingAndIsNoError)
{
    Report report = heldReport();
    const ReportResult result = report.loadFromFile(path(QStringLiteral("nothing.frf")));
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(report == heldReport());
}

// A PNG whose header claims a picture of width x height (the pixel data is
// that of a 1 x 1 picture): enough for a reader that trusts the header.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // In a PNG the 8-byte signature is followed by the length and type of the IHDR chunk, so the
    // width starts at byte 16 and the height at byte 20, both with the high byte first. For 60000,
    // which is 0xEA60, the four bytes are 00 00 EA 60.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    quint32 crc = 0xFFFFFFFF; // over the chunk type and data of IHDR
    // Bytes 12 to 28 are the 4 bytes of the type and the 13 of the data. The checksum has to match
    // the new size, or a reader could refuse the picture for its checksum before it looks at the
    // size. The term 0 - (crc & 1) is a mask of ones when the low bit is set and zero otherwise,
    // so the polynomial is applied without a branch.
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<quint8>(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    // PNG stores the inverted remainder, in the four bytes right after the IHDR data.
    crc ^= 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

// Puts the given elements into an otherwise valid page, so that a refusal is down to them. The
// bytes go in unchanged; plain ASCII reads the same in GBK.
QByteArray wrapPage(const QByteArray &objects)
{
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<KovraReport version=\"1\"><Page paperWidth=\"2100\" "
           "paperHeight=\"2970\" orientation=\"portrait\" marginLeft=\"100\" marginTop=\"100\" "
           "marginRight=\"100\" marginBottom=\"100\">" +
           objects + "</Page></KovraReport>";
}

// Every case has to fail with a message that names the file, and leave the report that was there
// before untouched.
TEST_F(ReportFileTest, DamagedOrForeignFileIsAnErrorAndChangesNothing)
{
    ASSERT_TRUE(sampleReport(bitmap()).saveToFile(path(QStringLiteral("good.frf"))).ok());
    const QByteArray good = fileBytes(path(QStringLiteral("good.frf")));
    // A complete element, repeated 20001 times for the case with too many objects.
    const QByteArray line = "<Line name=\"L\" left=\"1\" top=\"1\" width=\"1\" height=\"0\" visible=\"1\"/>";

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // The copy without its end tag still holds all the objects, so it catches a reader that
    // accepts whatever it has read so far. The binary case gives its length of 6 because the data
    // contains zero bytes, at which a plain string would end. The huge picture claims 60000 x
    // 60000, or 3.6 billion pixels, about 14 GB at four bytes each, from a very small file.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"only blanks", "  \r\n"},
        {"cut short", good.left(good.size() / 2)},
        {"cut before the end tag", good.left(good.lastIndexOf("</KovraReport>"))},
        {"old binary template", QByteArray("\x04\x00\x00\x00\x10\x00", 6) + QByteArray(300, '\x01')},
        {"foreign xml", "<?xml version=\"1.0\"?><html><body/></html>"},
        {"newer version", "<KovraReport version=\"2\"/>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><KovraReport version=\"1\"/>"},
        {"garbage after the root", good + "<more/>"},
        {"unknown element", wrapPage("<Chart name=\"C\"/>")},
        {"number that is none", wrapPage("<Line name=\"L\" left=\"x\" top=\"1\" width=\"1\" height=\"0\" "
                                         "visible=\"1\"/>")},
        {"missing bounds", wrapPage("<Line name=\"L\" left=\"1\" visible=\"1\"/>")},
        {"coordinate out of range", wrapPage("<Line name=\"L\" left=\"99999999\" top=\"1\" width=\"1\" "
                                             "height=\"0\" visible=\"1\"/>")},
        {"unknown alignment", wrapPage("<Memo name=\"M\" left=\"1\" top=\"1\" width=\"1\" height=\"1\" "
                                       "visible=\"1\" fontName=\"\" fontSize=\"9\" bandAlign=\"up\"/>")},
        {"bad picture data", wrapPage("<Picture name=\"P\" left=\"1\" top=\"1\" width=\"1\" height=\"1\" "
                                      "visible=\"1\" bandAlign=\"none\"><Image format=\"png\">!!!</Image>"
                                      "</Picture>")},
        {"huge picture", wrapPage("<Picture name=\"P\" left=\"1\" top=\"1\" width=\"1\" height=\"1\" "
                                  "visible=\"1\" bandAlign=\"none\"><Image format=\"png\">" +
                                  pngClaiming(60000, 60000).toBase64() + "</Image></Picture>")},
        {"too many objects", wrapPage(line.repeated(20001))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(path(QStringLiteral("bad.frf")), c.bytes));
        // A new report for each case, so that damage done by one case cannot hide in the next.
        Report report = heldReport();
        const ReportResult result = report.loadFromFile(path(QStringLiteral("bad.frf")));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(path(QStringLiteral("bad.frf")))) << result.error().toStdString();
        EXPECT_TRUE(report == heldReport());
    }

    // A folder in the file's place, and (where permissions hold) a file that cannot be read.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.frf")));
    Report report = heldReport();
    EXPECT_FALSE(report.loadFromFile(path(QStringLiteral("folder.frf"))).ok());
    EXPECT_TRUE(report == heldReport());
    // Root reads files whatever their permission bits say, so this part would fail when run as
    // root.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("good.frf")), QFile::WriteOwner));
        EXPECT_FALSE(report.loadFromFile(path(QStringLiteral("good.frf"))).ok());
        EXPECT_TRUE(report == heldReport());
    }
}

// Each picture within its own bound, together they would ask for more than a
// template needs: the whole template has a pixel budget.
TEST_F(ReportFileTest, PicturesBeyondTheTemplatesPixelBudgetAreRefused)
{
    // One bit per pixel keeps the test light: a row takes 628 bytes and the whole image about 2.5
    // MB. What is limited is the number of pixels, not these bytes.
    QImage blank(5000, 4000, QImage::Format_Mono); // 20 M pixels, a quarter of the per-picture bound
    // A new QImage has undefined contents until it is filled.
    blank.fill(0);
    const auto withPictures = [&](int count) {
        Report report;
        ReportPage &page = report.addPage();
        for (int i = 0; i < count; ++i) {
            auto picture = ReportPictureView::create(QStringLiteral("Picture_%1").arg(i));
            picture->setBounds(10, 10, 100, 80);
            // QImage shares its data between copies, so a second picture costs hardly any memory
            // here.
            picture->picture = blank;
            page.append(picture);
        }
        return report;
    };
    ASSERT_TRUE(withPictures(1).saveToFile(path(QStringLiteral("one.frf"))).ok());
    // Saving two such pictures succeeds; the budget is applied when the file is loaded.
    ASSERT_TRUE(withPictures(2).saveToFile(path(QStringLiteral("two.frf"))).ok());

    Report report = heldReport();
    const ReportResult refused = report.loadFromFile(path(QStringLiteral("two.frf")));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(path(QStringLiteral("two.frf")))) << refused.error().toStdString();
    // The first picture fits with 20 million pixels and the second brings the sum to 40 million,
    // so the message names the second one.
    EXPECT_TRUE(refused.error().contains(QStringLiteral("Picture_1"))) << refused.error().toStdString();
    EXPECT_TRUE(report == heldReport());

    // The same report object loads the smaller file after the refusal, so the pixels counted in
    // the failed attempt must not carry over.
    ASSERT_TRUE(report.loadFromFile(path(QStringLiteral("one.frf"))).ok());
    EXPECT_EQ(report.findPicture(QStringLiteral("Picture_0"))->picture.size(), QSize(5000, 4000));
}

// A FIFO in a template's place would wait for ever for a writer.
TEST_F(ReportFileTest, ATemplateThatIsNoPlainFileIsAnError)
{
    const QString fifo = path(QStringLiteral("fifo.frf"));
    ASSERT_TRUE(makeFifo(fifo));
    Report report = heldReport();
    // Filled in by the lambda on another thread. Reading it afterwards is sound because
    // returnsWithoutAWriter waits for that thread to finish on both of its paths.
    std::optional<ReportResult> result;
    EXPECT_TRUE(returnsWithoutAWriter(fifo, [&] { result = report.loadFromFile(fifo); }));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
    EXPECT_TRUE(result->error().contains(fifo)) << result->error().toStdString();
    EXPECT_TRUE(report == heldReport());
}

TEST_F(ReportFileTest, FailedSaveLeavesTheOldFileWhole)
{
    const QString target = path(QStringLiteral("t.frf"));
    ASSERT_TRUE(heldReport().saveToFile(target).ok());
    const QByteArray old = fileBytes(target);
    // Built before the limit is set, because bitmap() writes a file of its own.
    const Report bigger = sampleReport(bitmap());

    {
        // The limit leaves room for the old file but not for the bigger one, so a save that wrote
        // straight over the target would leave it damaged.
        const FileSizeLimit diskFull(old.size() + 8);
        const ReportResult result = bigger.saveToFile(target);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(target));
    }
    EXPECT_EQ(fileBytes(target), old);

    // A name that XML cannot carry is refused before anything is written.
    Report unsavable = heldReport();
    // Unlike the lines of a memo, which may hold control characters, a name with one makes the
    // save fail.
    unsavable.page(0).object(0)->setName(QStringLiteral("bad\x01name"));
    EXPECT_FALSE(unsavable.saveToFile(target).ok());
    EXPECT_EQ(fileBytes(target), old);

    // A folder that does not exist.
    EXPECT_FALSE(bigger.saveToFile(path(QStringLiteral("Report/t.frf"))).ok());
    // Saving does not create the missing folder.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Report/t.frf"))));
}

TEST_F(ReportFileTest, PaperFollowsTheOrientation)
{
    Report report;
    ReportPage &page = report.addPage();
    EXPECT_EQ(page.paperWidth(), 2100);
    EXPECT_EQ(page.paperHeight(), 2970);
    page.setOrientation(ReportOrientation::Landscape);
    EXPECT_EQ(page.paperWidth(), 2970);
    EXPECT_EQ(page.paperHeight(), 2100);
    // Setting the same orientation twice must not swap the sides back.
    page.setOrientation(ReportOrientation::Landscape);
    EXPECT_EQ(page.paperWidth(), 2970);
    page.setOrientation(ReportOrientation::Portrait);
    EXPECT_EQ(page.paperHeight(), 2970);
}

// Three memos share one name apart from letter case: two on the first page and one, in second
// place, on the second page.
class ReportFindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReportPage &first = report_.addPage();
        first.append(memo(QStringLiteral("Memo_Centerfoot"), 20, 1036, {QStringLiteral("页脚")}));
        first.append(memo(QStringLiteral("memo_centerFOOT"), 0, 0, {QStringLiteral("second on the page")}));
        report_.addPage().append(memo(QStringLiteral("Memo_Hint"), 0, 0, {QStringLiteral("on page two")}));
        report_.page(1).append(memo(QStringLiteral("MEMO_CENTERFOOT"), 0, 0, {}));
    }
    Report report_;
};

// Pages are searched in order, and so are the objects on a page. An exact spelling gets no
// preference: MEMO_CENTERFOOT is written just like that on page two, yet the first memo of page
// one is returned.
TEST_F(ReportFindTest, IgnoresLetterCaseAndTakesTheFirstMatch)
{
    for (const QString &name : {QStringLiteral("Memo_CenterFoot"), QStringLiteral("Memo_Centerfoot"),
                                QStringLiteral("MEMO_CENTERFOOT")}) {
        ReportMemoView *found = report_.findMemo(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        EXPECT_EQ(found, report_.page(0).object(0));
    }
    EXPECT_EQ(report_.findObject(QStringLiteral("memo_hint")), report_.page(1).object(0));
    // The name has to match as a whole; Memo_Hint is merely the beginning of this one.
    EXPECT_EQ(report_.findObject(QStringLiteral("Memo_Hint2")), nullptr);
    // The name exists but belongs to a memo, so a search for pictures returns null.
    EXPECT_EQ(report_.findPicture(QStringLiteral("Memo_Hint")), nullptr);
}

// Searches again after objects are taken off, removed, put back and renamed, so a name index that
// is not kept up to date would give itself away.
TEST_F(ReportFindTest, FollowsObjectsTakenOffAddedAndRenamed)
{
    ReportObjectPtr kept = report_.page(0).objects().front();
    std::vector<ReportObjectPtr> taken = report_.page(0).takeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(report_.page(0).count(), 0);
    // The two owners are kept and the vector taken; a third would mean that the page still holds
    // on to the object.
    EXPECT_EQ(kept.use_count(), 2); // not destroyed: the page handed it over
    // The first match is now the one on page two.
    EXPECT_EQ(report_.findObject(QStringLiteral("Memo_CenterFoot")), report_.page(1).object(1));

    // After this no object of that name is left on either page, although kept and taken still hold
    // the two from page one.
    report_.page(1).remove(report_.page(1).object(1));
    EXPECT_EQ(report_.findObject(QStringLiteral("Memo_CenterFoot")), nullptr);

    report_.page(0).append(kept);
    EXPECT_EQ(report_.findObject(QStringLiteral("memo_centerfoot")), kept.get());
    // The rename goes to the object directly and the report is not told, yet the next search must
    // miss the old name and find the new one.
    kept->setName(QStringLiteral("Memo_LeftFoot"));
    EXPECT_EQ(report_.findObject(QStringLiteral("Memo_CenterFoot")), nullptr);
    EXPECT_EQ(report_.findObject(QStringLiteral("MEMO_LEFTFOOT")), kept.get());

    // A copy answers with its own objects.
    const Report copy = report_;
    EXPECT_NE(copy.findObject(QStringLiteral("Memo_LeftFoot")), nullptr);
    EXPECT_NE(copy.findObject(QStringLiteral("Memo_LeftFoot")), kept.get());

    // The memo itself lives on through kept, but it is on no page any more and so cannot be found.
    report_.clearPages();
    EXPECT_EQ(report_.findObject(QStringLiteral("Memo_LeftFoot")), nullptr);
}

} // namespace
