/*
 * Runs the Excel and Word report routines on small workbooks and documents built in a temporary
 * folder, then checks the saved result, either as XML text or by opening it again. The routines
 * take the curve picture from the installation folder and its offsets from the shared ReportPara,
 * not from arguments, so the fixture points the installation folder at its own directory, sets
 * both offsets to 5 and puts the record back afterwards. In Word the order of calls matters: the
 * mark is found first, the picture goes in there, and leftover marks are cleared last.
 */
#include "common/office/OfficeRoutines.h"

#include "common/SysPara.h"
#include "platform/Gbk.h"
#include "platform/OfficeError.h"
#include "platform/OfficeTestFiles.h"
#include "platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace office_test;

namespace {

// An installation folder for the curve picture and the report offsets.
class OfficeRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString registry = dir.filePath("registry.ini");
        ASSERT_TRUE(writeFileBytes(registry, toGbk("[Software\\KovraTest]\r\nDir=" + dir.path() + "\r\n")));
        environment.set("KOVRATEST_REGISTRY", registry.toLocal8Bit());
        // Noted before the allocation, since ReportPara is set afterwards either way; TearDown
        // then releases only records that this fixture created.
        allocated = ReportPara == nullptr;
        ASSERT_TRUE(AllocateSharedRecords());
        saved = *ReportPara;
        ReportPara->Left = 5;
        ReportPara->Top = 5;
    }

    void TearDown() override
    {
        *ReportPara = saved;
        // Comes after the restore, which writes through ReportPara, because the release sets that
        // pointer to null.
        if (allocated)
            ReleaseSharedRecords();
    }

    void writeCurve(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(dir.filePath("curve.bmp"), "BMP"));
    }

    QString workbook(const WorkbookLayout &layout)
    {
        // The counter is shared with saveAs(), so each file of a test gets a number of its own:
        // book1, out2, book3.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++files));
        writeZip(path, workbookParts(layout));
        return path;
    }

    QString saveAs(XlsxDocument &book)
    {
        const QString out = dir.filePath(QStringLiteral("out%1.xlsx").arg(++files));
        book.save(out);
        return out;
    }

    QTemporaryDir dir;
    ScopedEnvironment environment;
    REPORTPARA saved;
    bool allocated = false;
    int files = 0;
};

// C4 is column 2 and row 3 in the drawing's anchor, which counts from 0.
const char *const CurveName = R"(<definedName name="曲线">试验报表!$C$4</definedName>)";

} // namespace

TEST_F(OfficeRoutinesTest, ExcelCurvePictureGoesToTheCurveRangeMovedByTheReportOffsets)
{
    EXPECT_EQ(CurvePicturePath(), dir.filePath("curve.bmp"));
    writeCurve(400, 300);
    WorkbookLayout layout;
    layout.sheets = {{"试验报表"}, {"数据"}};
    layout.definedNames = CurveName;
    XlsxDocument book = XlsxDocument::open(workbook(layout));
    ExcelInsertCurvePicture(book);
    QString drawing = partText(saveAs(book), "xl/drawings/drawing1.xml");
    // Sizes are in EMU: the offset 5 becomes 5 points of 12700, which is 63500, and 400 by 300
    // pixels at 9525 each become 3810000 by 2857500.
    EXPECT_TRUE(drawing.contains("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>63500</xdr:colOff>"
                                 "<xdr:row>3</xdr:row><xdr:rowOff>63500</xdr:rowOff></xdr:from>"
                                 R"(<xdr:ext cx="3810000" cy="2857500"/>)"))
        << drawing.toStdString();

    // Without the range: at A1 of the first sheet, moved all the same.
    XlsxDocument plain = XlsxDocument::open(workbook(WorkbookLayout()));
    ExcelInsertCurvePicture(plain);
    drawing = partText(saveAs(plain), "xl/drawings/drawing1.xml");
    EXPECT_TRUE(drawing.contains("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>63500</xdr:colOff>"
                                 "<xdr:row>0</xdr:row><xdr:rowOff>63500</xdr:rowOff></xdr:from>"));

    // Without the picture (or with one that is no picture): nothing at all.
    for (const QByteArray &content : {QByteArray(), QByteArray("not a bitmap")}) {
        // Removes the bitmap left from before, so the empty entry stands for a missing file and
        // the other for one that is not an image.
        QFile::remove(dir.filePath("curve.bmp"));
        if (!content.isEmpty()) {
            ASSERT_TRUE(writeFileBytes(dir.filePath("curve.bmp"), content));
        }
        XlsxDocument none = XlsxDocument::open(workbook(layout));
        ExcelInsertCurvePicture(none);
        const ZipArchive out = ZipArchive::readFile(saveAs(none));
        EXPECT_FALSE(out.contains("xl/drawings/drawing1.xml"));
        EXPECT_FALSE(out.contains("xl/media/image1.png"));
    }
}

TEST_F(OfficeRoutinesTest, WordCurvePictureFloatsInTheParagraphOfTheMark)
{
    writeCurve(40, 30);
    const QString path = dir.filePath("模板.docx");
    writeZip(path, documentParts(para({"%批号%"}) + para({"%曲线%"})));
    DocxDocument doc = DocxDocument::open(path);
    WordReplaceAll(doc, "%批号%", "B-7", false, false);
    // WordInsertCurvePicture() takes no position, so the place found here is carried in the
    // document.
    ASSERT_TRUE(WordFindText(doc, "%曲线%"));
    WordInsertCurvePicture(doc);
    // Has to come last: the pattern matches any mark between percent signs, so run earlier it
    // would also take %曲线% before the search finds it.
    WordReplaceAll(doc, "%*%", QString(), true, false);
    const QString out = dir.filePath("报表.docx");
    doc.save(out);
    const QString xml = partText(out, "word/document.xml");
    EXPECT_TRUE(xml.contains(
        R"(<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="251659264" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
        R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>63500</wp:posOffset></wp:positionH>)"
        R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>63500</wp:posOffset></wp:positionV><wp:extent cx="381000" cy="285750"/>)"))
        << xml.toStdString();
    // The second paragraph stays, without text, because it holds the picture.
    EXPECT_EQ(DocxDocument::open(out).paragraphTexts(), (QStringList{"B-7", ""}));

    QFile::remove(dir.filePath("curve.bmp"));
    DocxDocument none = DocxDocument::open(path);
    WordInsertCurvePicture(none);
    const QString noneOut = dir.filePath("无图.docx");
    none.save(noneOut);
    EXPECT_FALSE(partText(noneOut, "word/document.xml").contains("drawing"));
}

TEST_F(OfficeRoutinesTest, WordReplaceAllPassesEachCallersWholeWordRule)
{
    const QString path = dir.filePath("模板.docx");
    writeZip(path, documentParts(para({"a%ID1批号1%b ", "%ID1批号1%"}) + para({"aID1批号1b ID1批号1"})));
    // KovraReport's copy (whole words): a "%name%" mark is whole beside any
    // character; a find with a letter at its edge still wants a boundary.
    DocxDocument report = DocxDocument::open(path);
    // The lower-case find matches ID1, so case is ignored. The last argument is the whole-word
    // rule: with it, id1批号1 leaves aID1批号1b alone since letters touch both ends, and changes only
    // the free-standing word.
    WordReplaceAll(report, "%id1批号1%", "X", false, true);
    WordReplaceAll(report, "id1批号1", "Y", false, true);
    EXPECT_EQ(report.paragraphTexts(), (QStringList{"aXb X", "aID1批号1b Y"}));
    DocxDocument test = DocxDocument::open(path); // KovraTest's copies
    WordReplaceAll(test, "%id1批号1%", "X", false, false);
    WordReplaceAll(test, "id1批号1", "Y", false, false);
    EXPECT_EQ(test.paragraphTexts(), (QStringList{"aXb X", "aYb Y"}));
    // With wildcards on, a pattern holding ? is refused, while %*% is accepted in the test above.
    EXPECT_THROW(WordReplaceAll(test, "%批号?%", "", true, false), OfficeError);
    EXPECT_FALSE(WordFindText(test, "   "));
}

TEST_F(OfficeRoutinesTest, NamedCellWrittenOnTheActiveSheetOnly)
{
    WorkbookLayout layout;
    layout.sheets = {{"试验报表"}, {"数据"}};
    // localSheetId counts from 0, so the last name is valid only in the second sheet.
    layout.definedNames = R"(<definedName name="ID1批号1">试验报表!$B$2</definedName>)"
                          R"(<definedName name="ID1批号2">数据!$B$2</definedName>)"
                          R"(<definedName name="ID1编号1" localSheetId="1">数据!$B$3</definedName>)";
    const QString path = workbook(layout);
    XlsxDocument book = XlsxDocument::open(path);
    ExcelSetNamedCell(book, "id1批号1", "20260101");
    // The next three names lie elsewhere or do not exist; the calls must pass without an error and
    // leave the second sheet's XML as it was.
    ExcelSetNamedCell(book, "ID1批号2", "other sheet");
    ExcelSetNamedCell(book, "ID1编号1", "other scope");
    ExcelSetNamedCell(book, "ID9没有1", "unknown");
    const QString out = saveAs(book);
    EXPECT_EQ(partText(out, "xl/worksheets/sheet2.xml"), partText(path, "xl/worksheets/sheet2.xml"));
    XlsxDocument back = XlsxDocument::open(out);
    EXPECT_EQ(back.cell(0, {2, 2}).text, "20260101");
    EXPECT_TRUE(back.cell(0, {2, 2}).number); // a plain decimal number
    EXPECT_FALSE(back.cell(1, {2, 2}).exists);
    // The written cell also becomes the selected one.
    EXPECT_TRUE(
        partText(out, "xl/worksheets/sheet1.xml").contains(R"(<selection activeCell="B2" sqref="B2"/>)"));
}
