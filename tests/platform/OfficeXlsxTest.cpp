/*
 * Exercises XlsxDocument from the outside: a test builds a workbook as raw XML, opens it, changes
 * it, saves it and then judges the result. Results are read in two ways, by opening the saved file
 * again with XlsxDocument and by searching the XML of its parts, and the second depends on the
 * exact order of attributes in the output. Sheets are counted from 0 in XlsxDocument calls but
 * from 1 in part names, and a CellRef is row first, then column, both from 1. Failures are
 * expected as OfficeError, with its kind and often its message checked.
 */
#include "platform/OfficeXlsx.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeTestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

using namespace office_test;

namespace {

// GoogleTest makes a new fixture object for each test, so each one has its own folder, removed
// with its files when the test ends.
class OfficeXlsxTest : public ::testing::Test
{
protected:
    // Tests that need several files at once pass names of their own; a second call with the same
    // name writes to the same path.
    QString make(const WorkbookLayout &layout, const QString &name = QStringLiteral("模板.xlsx"))
    {
        const QString path = dir.filePath(name);
        writeZip(path, workbookParts(layout));
        return path;
    }

    QTemporaryDir dir;
};

// n is the number in the part name, one more than the sheet index: sheetXml(out, 2) shows the
// sheet that XlsxDocument calls 1.
QString sheetXml(const QString &path, int n = 1)
{
    return partText(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
}

// The number format a cell shows with, as its code ("General" for none).
QString formatCodeOf(const QString &path, const QString &a1)
{
    // The closing quote after the address keeps A1 from matching A10. The style is found only when
    // s follows r directly, as in the saved XML these tests look at.
    const QRegularExpressionMatch cell =
        QRegularExpression(QStringLiteral("<c r=\"%1\"(?: s=\"(\\d+)\")?").arg(a1)).match(sheetXml(path));
    if (!cell.hasMatch())
        return QStringLiteral("no cell");
    const QString styles = partText(path, QStringLiteral("xl/styles.xml"));
    // A cell's style number counts within cellXfs. The search is cut down to that element because
    // cellStyleXfs holds <xf> elements too, and they would shift the count.
    const QString cellXfs =
        styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    QStringList xfs;
    // Collects the number format ids in order, so that position in the list equals style number.
    // This relies on each <xf> carrying a numFmtId.
    for (auto it = QRegularExpression(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\"")).globalMatch(cellXfs);
         it.hasNext();)
        xfs << it.next().captured(1);
    // A cell without a style has an empty capture, which toInt makes 0, the first entry. A style
    // number past the end gives an empty id and so no known format.
    const QString id = xfs.value(cell.captured(1).toInt());
    // Ids 0, 1 and 2 are built-in formats that a workbook uses without listing them in numFmts, so
    // they are translated here. Other ids are looked up below.
    if (id == QLatin1String("0"))
        return QStringLiteral("General");
    if (id == QLatin1String("1"))
        return QStringLiteral("0");
    if (id == QLatin1String("2"))
        return QStringLiteral("0.00");
    const QRegularExpressionMatch custom =
        QRegularExpression(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id))
            .match(styles);
    // An id without a listed code is returned as "format 10" or the like, so a failing comparison
    // shows which one it was.
    return custom.hasMatch() ? custom.captured(1) : QStringLiteral("format ") + id;
}

} // namespace

// A report's value is a number when it reads as a plain decimal number, so
// sums over results work; a cell without a format of its own then shows the
// value's decimals. Batch numbers, codes and other forms stay text.
TEST_F(OfficeXlsxTest, ReportValuesThatArePlainDecimalsGoInAsNumbersWithTheirDecimals)
{
    // Rows from 2 on take one value each in column A, starting from cells without a style. Row 1
    // holds the cells that already have a format, plus those written twice or as a forced number.
    const QString path = dir.filePath("values.xlsx");
    WriteOfficeSkeleton(path);
    {
        // Formats as LibreOffice writes them (General as a format of its own,
        // 164) and as a template author sets them (0.000, percent).
        ZipArchive zip = ZipArchive::readFile(path);
        // Style numbers used by the cells are positions in cellXfs: 0 is plain, 1 is General under
        // id 164 and centred, 2 is 0.000, and 3 is the built-in format with id 10, which has no
        // numFmt entry.
        zip.write(
            "xl/styles.xml",
            u8(QString::fromLatin1(XmlHead) + QStringLiteral(R"(<styleSheet xmlns="%1">)").arg(SmlNs) +
               R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="General"/>)"
               R"(<numFmt numFmtId="165" formatCode="0.000"/></numFmts>)"
               R"(<fonts count="1"><font><sz val="11"/></font></fonts>)"
               R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
               R"(<borders count="1"><border/></borders>)"
               R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
               R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
               R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">)"
               R"(<alignment horizontal="center"/></xf>)"
               R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
               R"(<xf numFmtId="10" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
               R"(</cellXfs></styleSheet>)"));
        // B1, C1 and D1 get styles 1, 2 and 3. They are empty, so a test value meets a format but
        // no earlier content.
        zip.write("xl/worksheets/sheet1.xml",
                  u8(QString::fromLatin1(XmlHead) + QStringLiteral(R"(<worksheet xmlns="%1">)").arg(SmlNs) +
                     R"(<sheetData><row r="1"><c r="B1" s="1"/><c r="C1" s="2"/><c r="D1" s="3"/></row>)"
                     R"(</sheetData></worksheet>)"));
        // Must happen before the workbook is opened below, since the changes so far are only in
        // this ZipArchive.
        zip.saveFile(path);
    }
    // One value and what becomes of it: the text read back, whether the cell is a number, and the
    // code of its format.
    struct Case
    {
        const char *text;
        const char *stored; // the value as the cell holds it
        bool number;
        const char *format;
    };
    // The format counts the decimals as typed while the stored value drops trailing zeros:
    // "479.40" is held as 479.4 and shown with 0.00. Forms whose typed look a number would lose
    // stay text, such as "0012", "+5" or "5.", and so do numbers with more than 15 significant
    // digits, which a double may not hold exactly.
    const Case cases[] = {
        {"12.5", "12.5", true, "0.0"},
        {"0.25", "0.25", true, "0.00"},
        {"-3", "-3", true, "0"},
        {"6100", "6100", true, "0"},
        {"479.40", "479.4", true, "0.00"},
        {"0", "0", true, "0"},
        {"123456789012345", "123456789012345", true, "0"}, // 15 significant digits
        {"0.000000000000001", "1e-15", true, "0.000000000000000"},
        {"0012", "0012", false, "General"},
        {"B4-01", "B4-01", false, "General"},
        {"1e5", "1e5", false, "General"},
        {"12,5", "12,5", false, "General"},
        {".5", ".5", false, "General"},
        {"5.", "5.", false, "General"},
        {"+5", "+5", false, "General"},
        {"-0012", "-0012", false, "General"},
        {"1.2.3", "1.2.3", false, "General"},
        {" 12.5", " 12.5", false, "General"},
        {"1234567890123456", "1234567890123456", false, "General"}, // 16
        {"123456789012345678", "123456789012345678", false, "General"},
    };
    XlsxDocument book = XlsxDocument::open(path);
    // The loop leaves row at the first one after the cases: 20 cases fill rows 2 to 21, and the
    // empty value goes to row 22.
    int row = 2;
    for (const Case &c : cases)
        EXPECT_TRUE(book.setCellValue(0, {row++, 1}, QString::fromUtf8(c.text)));
    EXPECT_TRUE(book.setCellValue(0, {row, 1}, ""));     // an empty value leaves the cell empty
    // B1 is centred with a General format listed under id 164. It must count as having no format
    // of its own, although its id is not 0.
    EXPECT_TRUE(book.setCellValue(0, {1, 2}, "479.40")); // General of its own, centred
    EXPECT_TRUE(book.setCellValue(0, {1, 3}, "479.40")); // formatted by the template
    EXPECT_TRUE(book.setCellValue(0, {1, 4}, "0.25"));
    EXPECT_TRUE(book.setCellValue(0, {1, 5}, "7.5"));
    // The first write gave E1 a format with one decimal. The second must not take that for the
    // template's choice, but change it to three decimals.
    EXPECT_TRUE(book.setCellValue(0, {1, 5}, "7.125"));                // written again: the new decimals
    // The flag accepts "1e5", which stays text without it, as the case above shows. There are no
    // typed decimals to follow, so the format remains General.
    EXPECT_TRUE(book.setCellValue(0, {1, 6}, "1e5", /*number=*/true)); // a numeric column's value
    const QString out = dir.filePath("out.xlsx");
    book.save(out);

    XlsxDocument back = XlsxDocument::open(out);
    // Started again at 2 so that each case meets the row it was written to.
    row = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const XlsxDocument::CellContent content = back.cell(0, {row, 1});
        EXPECT_EQ(content.text, QString::fromUtf8(c.stored));
        EXPECT_EQ(content.number, c.number);
        EXPECT_EQ(formatCodeOf(out, CellRef{row, 1}.toA1()), QString::fromUtf8(c.format));
        ++row;
    }
    EXPECT_EQ(back.cell(0, {row, 1}).text, "");
    EXPECT_FALSE(back.cell(0, {row, 1}).number);
    // Only the number format of B1 changes: it shows two decimals, and the centring of its old
    // style has to survive in the new one.
    EXPECT_EQ(formatCodeOf(out, "B1"), "0.00");
    EXPECT_TRUE(partText(out, "xl/styles.xml").contains(R"(<alignment horizontal="center"/>)"));
    EXPECT_EQ(formatCodeOf(out, "C1"), "0.000");
    // A format set in the template wins over the typed decimals. C1 keeps style 2 and shows
    // 479.400, and D1 keeps style 3.
    EXPECT_TRUE(sheetXml(out).contains(R"(<c r="C1" s="2"><v>479.4</v></c>)")) << sheetXml(out).toStdString();
    EXPECT_TRUE(sheetXml(out).contains(R"(<c r="D1" s="3"><v>0.25</v></c>)"));
    EXPECT_EQ(formatCodeOf(out, "E1"), "0.000");
    // The number 100000 is read back in its shortest %g form, not as it was typed.
    EXPECT_EQ(back.cell(0, {1, 6}).text, "1e+05");
    EXPECT_TRUE(back.cell(0, {1, 6}).number);
    EXPECT_EQ(formatCodeOf(out, "F1"), "General");
    // One format per shown decimals, however many cells use it.
    const QString styles = partText(out, "xl/styles.xml");
    // The quotes keep 0.00 and 0.000 out of the count. A2 needs this format and E1 needed it for
    // its first value, yet it is listed once.
    EXPECT_EQ(styles.count(R"(formatCode="0.0")"), 1) << styles.toStdString();
    // A3 and A6 both show two decimals and share one <xf>. B1 needs a second because it is
    // centred.
    EXPECT_EQ(styles.count(QRegularExpression(R"(<xf [^>]*numFmtId="2")")),
              2); // the plain one and the centred one
    if (const std::optional<bool> accepted = externalZipCheck(out)) {
        EXPECT_TRUE(*accepted);
    }

    // A workbook without formats of its own gets them.
    XlsxDocument bare = XlsxDocument::open(make(WorkbookLayout{}));
    EXPECT_TRUE(bare.setCellValue(0, {1, 1}, "479.40"));
    const QString bareOut = dir.filePath("bare.xlsx");
    bare.save(bareOut);
    // The layout has no styles part, so saving has to create one. It is found only through a
    // workbook relationship and a content type, which are checked as well.
    EXPECT_EQ(formatCodeOf(bareOut, "A1"), "0.00");
    EXPECT_TRUE(partText(bareOut, "xl/_rels/workbook.xml.rels").contains("styles.xml"));
    EXPECT_TRUE(partText(bareOut, "[Content_Types].xml").contains("spreadsheetml.styles+xml"));
}

// The sheet passed to namedCell matters twice: it picks between names of the same spelling, and it
// rules out names whose cell lies on another sheet.
TEST_F(OfficeXlsxTest, NamesResolveIgnoringCaseOnTheirSheetWithSheetNamesFirst)
{
    WorkbookLayout layout;
    layout.sheets = {{"试验报表"}, {"My Data"}};
    // Batch exists twice, for the whole workbook and, through localSheetId, for the sheet at index
    // 0. The others cover a union of areas, whole columns, a broken reference, a constant and a
    // sheet name in quotes.
    layout.definedNames = R"(<definedName name="最大力">试验报表!$B$3</definedName>)"
                          R"(<definedName name="Batch">'My Data'!$D$4</definedName>)"
                          R"(<definedName name="batch" localSheetId="0">试验报表!$C$2</definedName>)"
                          R"(<definedName name="Area">(试验报表!$E$5:$F$6,试验报表!$A$1)</definedName>)"
                          R"(<definedName name="Cols">试验报表!$G:$H</definedName>)"
                          R"(<definedName name="Gone">#REF!</definedName>)"
                          R"(<definedName name="Const">=0.5</definedName>)"
                          R"(<definedName name="Other">'My Data'!$A$9</definedName>)";
    XlsxDocument book = XlsxDocument::open(make(layout));
    ASSERT_EQ(book.worksheetCount(), 2);

    // An empty cell means that the name must not be found on that sheet.
    struct Case
    {
        int sheet;
        const char *name;
        std::optional<CellRef> cell;
    };
    // A range gives its top left cell, and a union that of its first area: Area starts with
    // $E$5:$F$6, so row 5, column 5. Whole columns $G:$H start in row 1, column 7. A sheet index
    // that does not exist, such as 5, gives nothing and does not throw.
    const Case cases[] = {
        {0, "最大力", CellRef{3, 2}},
        {0, "BATCH", CellRef{2, 3}}, // the sheet's own name before the
                                     // workbook's
        {1, "batch", CellRef{4, 4}},
        {0, "area", CellRef{5, 5}},
        {0, "cols", CellRef{1, 7}},
        {0, "Other", std::nullopt}, // on another sheet
        {1, "Other", CellRef{9, 1}},
        {0, "Gone", std::nullopt},
        {0, "Const", std::nullopt},
        {0, "没有", std::nullopt},
        {0, "B7", CellRef{7, 2}}, // an address names itself
        {5, "最大力", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book.namedCell(c.sheet, QString::fromUtf8(c.name)), c.cell);
    }
}

TEST_F(OfficeXlsxTest, TextsGoInAsTypedKeepingStylesAndDroppingFormulas)
{
    WorkbookLayout layout;
    // The chain made by the layout lists B3, the very cell whose formula is overwritten below.
    layout.calcChain = true;
    layout.sharedStrings = {"旧值"};
    // Three places a style can come from: column D has 7, row 3 has 5 and the cell B3 has 3. The
    // workbook has no styles part, so these numbers are only checked for being carried over. A1
    // points to shared string 0.
    layout.sheets = {
        {"Sheet1", R"(<cols><col min="4" max="4" width="9" style="7"/></cols><sheetData>)"
                   R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                   R"(<row r="3" s="5" customFormat="1"><c r="B3" s="3"><f>SUM(A1:A2)</f><v>3</v></c></row>)"
                   R"(<row r="6"><c r="A6"/></row></sheetData>)"}};
    const QString path = make(layout);
    // Taken before opening, to show later that saving under another name leaves the template
    // untouched byte for byte.
    const QByteArray templateBytes = fileBytes(path);
    XlsxDocument book = XlsxDocument::open(path);
    EXPECT_EQ(book.cell(0, {1, 1}).text, "旧值");

    // B3 holds a formula with its last result. The number replaces both, and the cell keeps style
    // 3.
    EXPECT_TRUE(book.setCellText(0, {3, 2}, "12.50", /*number=*/true));
    EXPECT_TRUE(book.setCellText(0, {3, 3}, "abc 1"));      // new cell in a row with its own format
    // Row 4 does not exist and so has no format to pass on, which leaves style 7 of column 4 for
    // the new cell D4.
    EXPECT_TRUE(book.setCellText(0, {4, 4}, "-1e3", true)); // new row, cell takes the column's format
    // Text stays text however it reads: a batch number, a long digit string, a
    // result held as text. Only a numeric value becomes a number.
    EXPECT_TRUE(book.setCellText(0, {7, 1}, "0012"));
    EXPECT_TRUE(book.setCellText(0, {7, 2}, "123456789012345678"));
    EXPECT_TRUE(book.setCellText(0, {7, 3}, "12.5"));
    // With the flag the same "0012" that stayed text in A7 becomes the number 12. Text that is no
    // number, as in the next call, is kept as text despite the flag.
    EXPECT_TRUE(book.setCellText(0, {7, 4}, "0012", true));
    EXPECT_TRUE(book.setCellText(0, {7, 5}, "abc", true));
    EXPECT_TRUE(book.setCellText(0, {6, 1}, " 0012a "));
    EXPECT_TRUE(book.setCellText(0, {1, 1}, "")); // empties the cell
    // Column 28 is AB. The text holds a control character that XML cannot carry and a piece that
    // looks like an escape itself, so both have to be encoded to come back unchanged.
    EXPECT_TRUE(book.setCellText(0, {2, 28}, QString("x") + QChar(1) + "_x0041_"));
    // One character over the limit is refused with false and nothing is cut off. Exactly the limit
    // is accepted in the next call.
    EXPECT_FALSE(book.setCellText(0, {5, 1}, QString(XlsxDocument::MaxCellText + 1, u'长')));
    EXPECT_TRUE(book.setCellText(0, {5, 2}, QString(XlsxDocument::MaxCellText, u'长')));
    const QString out = dir.filePath("out.xlsx");
    book.save(out);

    EXPECT_EQ(fileBytes(path), templateBytes);
    XlsxDocument back = XlsxDocument::open(out);
    // What a cell should hold after saving and reopening. The formula is not listed because none
    // of these cells may have one.
    struct Expect
    {
        CellRef cell;
        const char *text;
        bool number;
    };
    const Expect expected[] = {
        {{3, 2}, "12.5", true},  {{3, 3}, "abc 1", false},
        {{4, 4}, "-1000", true}, {{6, 1}, " 0012a ", false},
        {{1, 1}, "", false},     {{5, 1}, "", false},
        {{7, 1}, "0012", false}, {{7, 2}, "123456789012345678", false},
        {{7, 3}, "12.5", false}, {{7, 4}, "12", true},
        {{7, 5}, "abc", false},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.cell.toA1().toStdString());
        const XlsxDocument::CellContent content = back.cell(0, e.cell);
        EXPECT_EQ(content.text, QString::fromUtf8(e.text));
        EXPECT_EQ(content.number, e.number);
        EXPECT_TRUE(content.formula.isEmpty());
    }
    // A refused write does not even create the cell, unlike A1, which was emptied but remains in
    // the sheet.
    EXPECT_FALSE(back.cell(0, {5, 1}).exists);
    EXPECT_EQ(back.cell(0, {5, 2}).text.size(), XlsxDocument::MaxCellText);
    EXPECT_EQ(back.cell(0, {2, 28}).text, QString("x") + QChar(1) + "_x0041_");

    // The raw XML shows what reading back cannot: which style a new cell took and how its value is
    // stored.
    const QString xml = sheetXml(out);
    EXPECT_TRUE(xml.contains(R"(<c r="B3" s="3"><v>12.5</v></c>)")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<c r="C3" s="5" t="inlineStr"><is><t>abc 1</t></is></c>)"));
    EXPECT_TRUE(xml.contains(R"(<c r="D4" s="7"><v>-1000</v></c>)"));
    // The control character becomes _x0001_. The underscore before x0041_ is written as _x005F_,
    // since otherwise that text would be read back as the letter A.
    EXPECT_TRUE(xml.contains(R"(<c r="AB2" t="inlineStr"><is><t>x_x0001__x005F_x0041_</t></is></c>)"));
    // The t="s" has to go along with the value, as an empty cell has no shared string to refer to.
    EXPECT_TRUE(xml.contains(R"(<c r="A1"/>)"));
    // Rows stay in order, a new one between the old.
    EXPECT_LT(xml.indexOf(R"(<row r="2")"), xml.indexOf(R"(<row r="3")"));
    EXPECT_LT(xml.indexOf(R"(<row r="4")"), xml.indexOf(R"(<row r="5")"));
    EXPECT_LT(xml.indexOf(R"(<row r="5")"), xml.indexOf(R"(<row r="6")"));

    // The stale calculation chain goes; everything is recalculated on opening.
    const QString workbook = partText(out, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains(R"(<calcPr fullCalcOnLoad="1"/>)")) << workbook.toStdString();
    // The part, its relationship and its content type must go together; an entry left behind would
    // point to a part that is gone.
    EXPECT_FALSE(ZipArchive::readFile(out).contains("xl/calcChain.xml"));
    EXPECT_FALSE(partText(out, "xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_FALSE(partText(out, "[Content_Types].xml").contains("calcChain"));
    if (const std::optional<bool> accepted = externalZipCheck(out)) {
        EXPECT_TRUE(*accepted);
    }
}

// Both sheets are renamed one after the other, so the second rename works on formulas already
// changed by the first.
TEST_F(OfficeXlsxTest, RenameRewritesNamesAndFormulasOfThatSheetOnly)
{
    WorkbookLayout layout;
    // The formula mixes references that must change with look-alikes that must not: a string in
    // quotes, a sheet of another workbook marked [1], and Sheet11, which merely begins with the
    // same letters. The conditional format shows that formulas outside cells are covered too.
    layout.sheets = {
        {"Sheet1"},
        {"Sheet2",
         R"(<sheetData><row r="1"><c r="A1"><f>Sheet1!A1+SUM(sheet1:Sheet2!B1)&amp;"Sheet1!x"&amp;[1]Sheet1!A1+Sheet11!A1</f></c></row></sheetData>)"
         R"(<conditionalFormatting sqref="A1"><cfRule type="expression" priority="1"><formula>'Sheet1'!$A$1&gt;0</formula></cfRule></conditionalFormatting>)"}};
    layout.definedNames =
        R"(<definedName name="最大力">Sheet1!$B$3</definedName>)"
        R"(<definedName name="_xlnm.Print_Area" localSheetId="0">'Sheet1'!$A$1:$H$20</definedName>)"
        R"(<definedName name="Two">Sheet2!$C$1</definedName>)";
    XlsxDocument book = XlsxDocument::open(make(layout));
    book.renameWorksheet(0, "试验报表");
    book.renameWorksheet(1, "数据 表");
    EXPECT_EQ(book.worksheetName(0), "试验报表");
    EXPECT_EQ(book.worksheetIndex("数据 表"), 1);
    // Looks up the names in the open workbook before saving, so the names and the sheets must
    // already agree in memory.
    EXPECT_EQ(book.namedCell(0, "最大力"), (CellRef{3, 2}));
    EXPECT_EQ(book.namedCell(1, "Two"), (CellRef{1, 3}));
    // The range over two sheets was written as sheet1:Sheet2 and is matched ignoring case. It gets
    // one pair of quotes around both names because the second now contains a blank.
    EXPECT_EQ(book.cell(1, {1, 1}).formula,
              R"(试验报表!A1+SUM('试验报表:数据 表'!B1)&"Sheet1!x"&[1]Sheet1!A1+Sheet11!A1)");
    const QString out = dir.filePath("renamed.xlsx");
    book.save(out);
    const QString workbook = partText(out, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains(R"(<sheet name="试验报表" sheetId="1" r:id="rId1"/>)"));
    // The quotes around Sheet1 are dropped, as the new name needs none. localSheetId stays 0
    // because a rename does not move the sheet.
    EXPECT_TRUE(workbook.contains(R"(localSheetId="0">试验报表!$A$1:$H$20<)")) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(R"(<definedName name="Two">'数据 表'!$C$1</definedName>)"));
    EXPECT_TRUE(sheetXml(out, 2).contains("<formula>试验报表!$A$1&gt;0</formula>"));

    // What Excel refuses, refused; nothing renamed.
    for (const QString &bad : {QString(), QString(32, u'x'), QString("a/b"), QString("a[1]"), QString("'q"),
                               QString("数据 表"), QString("数据 表").toUpper()}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            book.renameWorksheet(0, bad);
            ADD_FAILURE() << "renamed";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::BadRequest);
        }
    }
    EXPECT_THROW(book.renameWorksheet(2, "数据"), OfficeError); // no third worksheet
    EXPECT_EQ(book.worksheetName(0), "试验报表");
    // The longest name allowed, one character shorter than the one refused above.
    EXPECT_NO_THROW(book.renameWorksheet(0, QString(31, u'x')));
}

// Tests the text replacement by itself, without a workbook. The name to replace is given without
// quotes even where the formula has it quoted.
TEST(OfficeFormulaTest, SheetReferencesRenamedAndQuotedWhereNeeded)
{
    struct Case
    {
        const char *formula, *from, *to, *expected;
    };
    // The new name is quoted when it holds a blank or an apostrophe, looks like a cell address or
    // starts with a digit, and an apostrophe inside is doubled: it's becomes 'it''s'. Quotes no
    // longer needed are dropped, but 'Sheet 1:数据' keeps them for its first name. Strings, other
    // workbooks, longer names and column names in table brackets stay as they are.
    const Case cases[] = {
        {"Sheet1!A1", "Sheet1", "Data", "Data!A1"},
        {"Sheet1!A1", "Sheet1", "My Data", "'My Data'!A1"},
        {"Sheet1!A1", "Sheet1", "A1", "'A1'!A1"},
        {"Sheet1!A1", "Sheet1", "2024", "'2024'!A1"},
        {"Sheet1!A1", "Sheet1", "it's", "'it''s'!A1"},
        {"'it''s'!A1+1", "it's", "Data", "Data!A1+1"},
        {"'Sheet 1:Sheet 2'!A1", "sheet 2", "数据", "'Sheet 1:数据'!A1"},
        {"SUM(Sheet1!A:A)", "SHEET1", "数据", "SUM(数据!A:A)"},
        {"\"Sheet1!A1\"&Sheet1!B1", "Sheet1", "X", "\"Sheet1!A1\"&X!B1"},
        {"[2]Sheet1!A1", "Sheet1", "X", "[2]Sheet1!A1"},
        {"'[2]Sheet1'!A1", "Sheet1", "X", "'[2]Sheet1'!A1"},
        {"Sheet10!A1+xSheet1!A1", "Sheet1", "X", "Sheet10!A1+xSheet1!A1"},
        {"Sheet1:Sheet3!A1", "Sheet3", "Last", "Sheet1:Last!A1"},
        {"Table1[[#This Row],[Sheet1!]]", "Sheet1", "X", "Table1[[#This Row],[Sheet1!]]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(RenameSheetInFormula(QString::fromUtf8(c.formula), QString::fromUtf8(c.from),
                                       QString::fromUtf8(c.to)),
                  QString::fromUtf8(c.expected));
    }
}

// Covers both ways a picture can reach a sheet: Sheet1 has no drawing and gets one, while Sheet2
// already has a drawing that must be extended and not replaced.
TEST_F(OfficeXlsxTest, PicturesAnchorAtTheirCellAndExtendAnExistingDrawing)
{
    WorkbookLayout layout;
    layout.sheets = {
        {"Sheet1"},
        {"Sheet2",
         R"(<sheetData/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><drawing r:id="rId1"/><tableParts count="0"/>)"}};
    // The empty first entry gives Sheet1 no relationships part, so inserting a picture has to
    // create it.
    layout.sheetRels = {
        QString(),
        QStringLiteral(R"(<Relationship Id="rId1" Type="%1drawing" Target="../drawings/drawing1.xml"/>)")
            .arg(RelType)};
    // The existing drawing holds one shape with id 4 and declares only the xdr prefix. Both facts
    // matter for the checks on it below.
    layout.extraParts = {
        {"xl/drawings/drawing1.xml",
         u8(QString::fromLatin1(XmlHead) +
            R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"><xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="1" cy="1"/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="4" name="Box"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>)")}};
    layout.extraOverrides = {
        R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)"};
    // Comes after the assignment to layout.sheets, which would otherwise replace it. The
    // tableParts element is there to show where the new drawing is put.
    layout.sheets[0].body =
        R"(<sheetData/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><tableParts count="0"/>)";
    XlsxDocument book = XlsxDocument::open(make(layout));
    // Row 4, column 3, moved 5 points to the right and 7.5 points down.
    book.insertPicture(0, pngOfSize(40, 30), {4, 3}, 5, 7.5);
    book.insertPicture(1, pngOfSize(2, 2), {1, 1}, 0, 0);
    EXPECT_THROW(book.insertPicture(0, QByteArray("GIF89a"), {1, 1}, 0, 0), OfficeError);
    const QString out = dir.filePath("pictures.xlsx");
    book.save(out);

    // Sheet 1 gets a new drawing, in its place before the table parts.
    const QString sheet1 = sheetXml(out, 1);
    // The schema fixes the order of a worksheet's children, with drawing before tableParts, so
    // adding it at the end would break the sheet.
    EXPECT_TRUE(sheet1.contains(R"(<drawing r:id="rId1"/><tableParts)")) << sheet1.toStdString();
    // The name drawing1.xml is taken by the other sheet, so the new part gets the next number.
    EXPECT_TRUE(partText(out, "xl/worksheets/_rels/sheet1.xml.rels")
                    .contains(R"(Target="../drawings/drawing2.xml")"));
    const QString drawing2 = partText(out, "xl/drawings/drawing2.xml");
    // The anchor counts from 0, so row 4, column 3 is written as 3 and 2. Offsets are 12700 units
    // a point: 5 gives 63500 and 7.5 gives 95250. The size is 9525 units a pixel: 40 by 30 pixels
    // give 381000 by 285750.
    EXPECT_TRUE(drawing2.contains("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>63500</xdr:colOff>"
                                  "<xdr:row>3</xdr:row><xdr:rowOff>95250</xdr:rowOff></xdr:from>"
                                  R"(<xdr:ext cx="381000" cy="285750"/>)"))
        << drawing2.toStdString();
    // This rId1 belongs to the drawing's own relationships and has nothing to do with the rId1 in
    // the sheet. Each part numbers its own.
    EXPECT_TRUE(drawing2.contains(R"(<a:blip r:embed="rId1"/>)")) << drawing2.toStdString();
    EXPECT_TRUE(
        partText(out, "xl/drawings/_rels/drawing2.xml.rels").contains(R"(Target="../media/image1.png")"));

    // Sheet 2's drawing keeps its shape and gains the picture, numbered after it.
    const QString drawing1 = partText(out, "xl/drawings/drawing1.xml");
    EXPECT_TRUE(drawing1.contains(R"(name="Box")"));
    // Ids of shapes must not repeat within a drawing, so the picture takes 5, one more than the 4
    // of the box.
    EXPECT_TRUE(drawing1.contains(R"(<xdr:cNvPr id="5" name="Picture 5"/>)")) << drawing1.toStdString();
    // The picture's XML uses the prefixes a and r, which this drawing did not declare. They are
    // added to its root, and the old anchor remains the first child.
    EXPECT_TRUE(drawing1.startsWith(
        QString::fromLatin1(XmlHead) +
        R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
        R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><xdr:absoluteAnchor>)"));
    EXPECT_TRUE(
        partText(out, "xl/drawings/_rels/drawing1.xml.rels").contains(R"(Target="../media/image2.png")"));
    // The picture is stored unchanged. The comparison works because pngOfSize encodes the same
    // size to the same bytes.
    EXPECT_EQ(part(out, "xl/media/image1.png"), pngOfSize(40, 30));
    const QString types = partText(out, "[Content_Types].xml");
    // One entry by extension covers both pictures. A drawing needs an entry of its own, since the
    // default for xml names a general type.
    EXPECT_TRUE(types.contains(R"(<Default Extension="png" ContentType="image/png"/>)"));
    EXPECT_TRUE(types.contains(R"(<Override PartName="/xl/drawings/drawing2.xml")"));
    EXPECT_EQ(XlsxDocument::open(out).worksheetCount(), 2);
}

TEST_F(OfficeXlsxTest, TemplateBecomesWorkbookWithActiveSheetAndCell)
{
    WorkbookLayout layout;
    layout.isTemplate = true;
    // Sheet1 starts as the selected tab with frozen rows, and its selection belongs to the lower
    // pane. Sheet2 has no view at all, so both changing and creating one are tested.
    layout.sheets = {
        {"Sheet1",
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"><pane ySplit="2" topLeftCell="A3" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell="C9" sqref="C9"/></sheetView></sheetViews><sheetData/>)"},
        {"Sheet2"}};
    const QString path = make(layout, "模板.xltx");
    const QByteArray templateBytes = fileBytes(path);
    XlsxDocument book = XlsxDocument::open(path);
    // The layout writes no bookViews, and without them the first sheet is the active one.
    EXPECT_EQ(book.activeWorksheet(), 0);
    book.setActiveCell(0, {1, 1});
    // Has to clear the mark on Sheet1 as well as set the one on Sheet2, as two selected tabs would
    // open as a group and take edits together.
    book.setActiveWorksheet(1);
    book.setActiveCell(1, {2, 2});
    EXPECT_EQ(book.activeWorksheet(), 1);
    const QString out = dir.filePath("报表.xlsx");
    book.save(out);

    EXPECT_EQ(fileBytes(path), templateBytes);
    // The main type must change from template to sheet, because the type and the extension of the
    // saved file have to agree.
    EXPECT_TRUE(partText(out, "[Content_Types].xml")
                    .contains("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    EXPECT_FALSE(partText(out, "[Content_Types].xml").contains("template"));
    // activeTab counts from 0, so 1 is Sheet2. The element is new, since the template had no
    // bookViews.
    EXPECT_TRUE(
        partText(out, "xl/workbook.xml").contains(R"(<bookViews><workbookView activeTab="1"/></bookViews>)"));
    const QString sheet1 = sheetXml(out, 1);
    EXPECT_TRUE(sheet1.contains(R"(<sheetView workbookViewId="0">)")) << sheet1.toStdString();
    // The selection keeps its pane attribute: with frozen rows a selection belongs to one pane.
    EXPECT_TRUE(sheet1.contains(R"(<selection pane="bottomLeft" activeCell="A1" sqref="A1"/>)"));
    // The new view stands before sheetData, where the schema wants it.
    EXPECT_TRUE(sheetXml(out, 2).contains(
        R"(<sheetViews><sheetView workbookViewId="0" tabSelected="1"><selection activeCell="B2" sqref="B2"/></sheetView></sheetViews><sheetData/>)"));
    EXPECT_EQ(XlsxDocument::open(out).activeWorksheet(), 1);
}

// A template whose part inflates to tens of MB, or holds hundreds of thousands
// of elements, would take gigabytes as a tree: refused, naming the template.
TEST_F(OfficeXlsxTest, APartBeyondWhatATemplateNeedsIsRefusedNamingTheTemplate)
{
    WorkbookLayout rows;
    // One <row/> more than the allowed number of nodes. The elements are as short as possible, so
    // that the count refuses the part.
    rows.sheets[0].body = QStringLiteral("<sheetData>") +
                          QStringLiteral("<row/>").repeated(XmlDocument::MaxNodes + 1) +
                          QStringLiteral("</sheetData>");
    // The size alone refuses this one: blanks after the sheet's XML.
    Parts inflated = workbookParts(WorkbookLayout());
    // Blanks after the root element are still well-formed XML and add no elements. Together with
    // the sheet's own XML they take the part past the byte limit.
    for (auto &[name, data] : inflated)
        if (name == "xl/worksheets/sheet1.xml")
            data += QByteArray(XmlDocument::MaxPartBytes, ' ');
    // why is a piece of the expected message, which tells the two limits apart although both give
    // the same kind of error.
    const struct
    {
        const char *name;
        Parts parts;
        const char *why;
    } cases[] = {{"rows.xlsx", workbookParts(rows), "元素过多"}, {"inflated.xlsx", inflated, "内容过大"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        writeZip(path, c.parts);
        try {
            XlsxDocument book = XlsxDocument::open(path);
            book.cell(0, CellRef{1, 1}); // the sheet is read when first used
            ADD_FAILURE() << "read";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::Refused);
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.message().toStdString();
        }
    }
    // Just within the element bound, the sheet is read.
    WorkbookLayout within;
    within.sheets[0].body = QStringLiteral("<sheetData>") + QStringLiteral("<row/>").repeated(1000) +
                            QStringLiteral("</sheetData>");
    XlsxDocument book = XlsxDocument::open(make(within, QStringLiteral("within.xlsx")));
    EXPECT_NO_THROW(book.cell(0, CellRef{1, 1}));
}

// A row without its number is the row after the one before, a cell without
// its reference the column after the one before; new cells go in order.
TEST_F(OfficeXlsxTest, RowsAndCellsWithoutPositionFollowTheOneBefore)
{
    WorkbookLayout layout;
    // Read in order: the first row is 1 with A1 and B1, then row 4 with B4 and its follower C4,
    // then an empty row 5, and last row 6 with A6.
    layout.sheets[0].body = QStringLiteral(
        R"(<sheetData><row><c t="inlineStr"><is><t>a</t></is></c><c><v>2</v></c></row>)"
        R"(<row r="4"><c r="B4"><v>3</v></c><c><v>4</v></c></row><row/><row><c><v>5</v></c></row></sheetData>)");
    XlsxDocument book = XlsxDocument::open(make(layout));
    const struct
    {
        CellRef at;
        const char *text;
    } read[] = {{{1, 1}, "a"}, {{1, 2}, "2"}, {{4, 2}, "3"}, {{4, 3}, "4"}, {{6, 1}, "5"}, {{5, 1}, ""}};
    for (const auto &r : read)
        EXPECT_EQ(book.cell(0, r.at).text, QString::fromUtf8(r.text)) << r.at.toA1().toStdString();
    // These writes must find the rows by their derived numbers: B5 goes into the bare <row/>, and
    // A2 needs a new row between 1 and 4.
    EXPECT_TRUE(book.setCellText(0, {5, 2}, QStringLiteral("6"), true)); // the empty row
    EXPECT_TRUE(book.setCellText(0, {2, 1}, QStringLiteral("7"), true)); // a new row between
    EXPECT_TRUE(book.setCellText(0, {7, 1}, QStringLiteral("8"), true)); // a new row after all
    EXPECT_TRUE(book.setCellText(0, {1, 2}, QStringLiteral("9"), true)); // replaces B1
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    book.save(out);
    const QString sheet = sheetXml(out);
    QStringList rows;
    // What follows each split starts with the row's number, and mid(1) drops the text before the
    // first row. A row saved without a number would be missing from the list.
    for (const QString &piece : sheet.split(QStringLiteral("<row r=\"")).mid(1))
        rows.append(piece.left(piece.indexOf(u'"')));
    // All rows now carry their numbers. There is no 3, as nothing was written there and the gap
    // before row 4 stays a gap.
    EXPECT_EQ(rows, (QStringList{"1", "2", "4", "5", "6", "7"})) << sheet.toStdString();
    XlsxDocument back = XlsxDocument::open(out);
    EXPECT_EQ(back.cell(0, {1, 2}).text, "9");
    EXPECT_EQ(back.cell(0, {2, 1}).text, "7");
    // C4 and A6 had no reference in the template and were not touched. They must not shift
    // although rows were added before them.
    EXPECT_EQ(back.cell(0, {4, 3}).text, "4");
    EXPECT_EQ(back.cell(0, {5, 2}).text, "6");
    EXPECT_EQ(back.cell(0, {6, 1}).text, "5");
    EXPECT_EQ(back.cell(0, {7, 1}).text, "8");
}

// A sheet that was refused stays refused: a later write into it is refused
// again instead of going into a sheet taken as empty.
TEST_F(OfficeXlsxTest, ARefusedSheetIsRefusedOnEveryUse)
{
    WorkbookLayout rows;
    rows.sheets[0].body = QStringLiteral("<sheetData>") +
                          QStringLiteral("<row/>").repeated(XmlDocument::MaxNodes + 1) +
                          QStringLiteral("</sheetData>");
    XlsxDocument book = XlsxDocument::open(make(rows, QStringLiteral("rows.xlsx")));
    // The first attempt meets the limit while reading the sheet. The later ones show that the
    // failure did not leave an empty sheet behind that would accept the text.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            book.setCellText(0, CellRef{2, 2}, QStringLiteral("x"));
            ADD_FAILURE() << "written";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::Refused) << e.message().toStdString();
        }
    }
}

// Only plain files are read as templates: a FIFO would wait for ever for a
// writer, and a device such as /dev/zero never ends.
TEST_F(OfficeXlsxTest, ATemplateThatIsNoPlainFileIsRefused)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.xlsx"));
    ASSERT_TRUE(makeFifo(fifo));
    const QString zero = dir.filePath(QStringLiteral("zero.docx"));
    // A link with an ordinary name and extension: what counts is the device it leads to, not the
    // link itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &path : {fifo, zero}) {
        SCOPED_TRACE(path.toStdString());
        // Filled inside the callback, where the exception is caught. If open throws nothing, kind
        // stays empty and the comparison below fails.
        std::optional<OfficeError::Kind> kind;
        QString message;
        EXPECT_TRUE(returnsWithoutAWriter(fifo, [&] {
            try {
                // The extension picks the class, so the FIFO is tried with the workbook reader and
                // the device with the document reader.
                if (path.endsWith(QLatin1String(".docx")))
                    DocxDocument::open(path);
                else
                    XlsxDocument::open(path);
            } catch (const OfficeError &e) {
                kind = e.kind();
                message = e.message();
            }
        }));
        EXPECT_EQ(kind, OfficeError::Kind::Refused);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    }
}

TEST_F(OfficeXlsxTest, OldBrokenAndWrongFilesGiveTheErrorAndStayAsTheyWere)
{
    WorkbookLayout noSheetPart;
    Parts parts = workbookParts(noSheetPart);
    // Only the part goes; the workbook, its relationships and the content types still refer to it.
    // The package is a sound zip with a sheet missing.
    std::erase_if(parts, [](const auto &p) { return p.first == "xl/worksheets/sheet1.xml"; });
    WorkbookLayout badXml;
    // The end tag does not match the start tag, which makes workbook.xml malformed.
    badXml.definedNames = "<definedName name=\"x\">A1</definedNam>";

    struct Case
    {
        const char *name;
        QByteArray bytes;
        OfficeError::Kind kind;
    };
    // The two old files share their content and differ in extension. Entries with empty bytes are
    // built in the loop, because they are zip packages and not fixed bytes.
    const Case cases[] = {
        {"old.xlsx", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'),
         OfficeError::Kind::OldBinaryFile},
        {"old.xlt", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'),
         OfficeError::Kind::OldBinaryFile},
        {"text.xlsx", QByteArray("名称,数值\r\n"), OfficeError::Kind::BrokenPackage},
        {"word.xlsx", QByteArray(), OfficeError::Kind::BrokenPackage}, // filled below
        {"nosheet.xlsx", QByteArray(), OfficeError::Kind::BrokenPackage},
        {"badxml.xlsx", QByteArray(), OfficeError::Kind::BrokenPackage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        // word.xlsx is a valid package holding a document, so its content has to be judged and not
        // its name or its being a zip.
        if (QString(c.name) == "word.xlsx")
            writeZip(path, documentParts(para({"x"})));
        else if (QString(c.name) == "nosheet.xlsx")
            writeZip(path, parts);
        else if (QString(c.name) == "badxml.xlsx")
            writeZip(path, workbookParts(badXml));
        else
            ASSERT_TRUE(writeFileBytes(path, c.bytes));
        // Compared again after the failure: opening must not change a file, not even one it cannot
        // read.
        const QByteArray before = fileBytes(path);
        try {
            XlsxDocument::open(path);
            ADD_FAILURE() << "opened";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(path), before);
    }
    // No kind is checked here, just that a missing file gives an OfficeError as well.
    EXPECT_THROW(XlsxDocument::open(dir.filePath("missing.xlsx")), OfficeError);

    XlsxDocument book = XlsxDocument::open(make(WorkbookLayout()));
    try {
        // The folders in this path do not exist, so the file cannot be created.
        book.save(dir.filePath("no/such/folder/out.xlsx"));
        ADD_FAILURE() << "saved";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.kind(), OfficeError::Kind::WriteFailed);
    }
}

// A width set over columns the sheet describes already takes their place:
// what lies outside keeps its width and style, the columns stay in order and
// are described once each, and a workbook with none gets its list.
TEST_F(OfficeXlsxTest, ColumnWidthsReplaceWhatTheSheetSaidOfThoseColumnsOnly)
{
    WorkbookLayout layout;
    // Columns 1 to 5 share one entry with a style, 6 and 7 have none, and 8 has its own. Sheet2
    // has no <cols> at all.
    layout.sheets = {{"Sheet1", R"(<sheetFormatPr defaultRowHeight="15"/>)"
                                R"(<cols><col min="1" max="5" width="9" style="2" customWidth="1"/>)"
                                R"(<col min="8" max="8" width="30" customWidth="1"/></cols><sheetData/>)"},
                     {"Sheet2"}};
    const QString path = make(layout);
    {
        XlsxDocument book = XlsxDocument::open(path);
        // Cuts the entry for 1 to 5 into 1, 2 to 3, and 4 to 5. The next call covers column 8
        // completely, so its old entry goes.
        book.setColumnWidth(0, 2, 3, 20);
        book.setColumnWidth(0, 7, 9, 12.5);
        book.setColumnWidth(1, 1, 1, 24);
        // Refused are a first column below 1, a range that runs backwards, a column past the last
        // and a width of 256. The list checked below shows that none of them changed anything.
        EXPECT_THROW(book.setColumnWidth(0, 0, 1, 10), OfficeError);
        EXPECT_THROW(book.setColumnWidth(0, 3, 2, 10), OfficeError);
        EXPECT_THROW(book.setColumnWidth(0, 1, XlsxDocument::MaxColumns + 1, 10), OfficeError);
        EXPECT_THROW(book.setColumnWidth(0, 1, 1, 256), OfficeError);
        // Saves over the file it was opened from. The workbook below is then read from disk and
        // owes nothing to this one.
        book.save(path);
    }
    XlsxDocument book = XlsxDocument::open(path);
    // Columns without an entry give an empty value instead of a default width, as 6 and 10 show.
    const std::pair<int, std::optional<double>> widths[] = {
        {1, 9}, {2, 20}, {3, 20}, {4, 9}, {5, 9}, {6, {}}, {7, 12.5}, {8, 12.5}, {9, 12.5}, {10, {}}};
    for (const auto &[column, width] : widths)
        EXPECT_EQ(book.columnWidth(0, column), width) << column;
    EXPECT_EQ(book.columnWidth(1, 1), 24.0);
    EXPECT_EQ(book.columnWidth(1, 2), std::nullopt);
    const QString sheet = sheetXml(path);
    // The pieces left of the old entry keep style 2, while the new entries have none. Entries
    // neither overlap nor repeat, and column 6 stays without one.
    EXPECT_TRUE(sheet.contains(
        QRegularExpression(R"(<col min="1" max="1" width="9" style="2" customWidth="1"/>)"
                           R"(<col min="2" max="3" width="20" customWidth="1"/>)"
                           R"(<col min="4" max="5" width="9" style="2" customWidth="1"/>)"
                           R"(<col min="7" max="9" width="12.5" customWidth="1"/></cols><sheetData)")))
        << sheet.toStdString();
    // Schema order: the list after sheetFormatPr, before sheetData.
    EXPECT_TRUE(sheetXml(path, 2).contains(
        R"(<cols><col min="1" max="1" width="24" customWidth="1"/></cols><sheetData)"))
        << sheetXml(path, 2).toStdString();
}
