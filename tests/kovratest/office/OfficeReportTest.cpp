/*
 * Drives the report window as an operator would and checks the workbook or document that comes
 * out. A typical test fills the tension table, writes a template into the Report folder, selects
 * it with choose and presses the print button; the report then lies in Report/Output and its path
 * in the launcher's list. Refusals and failures are read from the recorded messages. Single and
 * batch reports take the same path and differ in the radio button and in the names the template
 * carries. The output helpers look at the whole folder, so a test that prints more than once
 * removes the earlier file or picks by name. Some tests hand the results to LibreOffice and read
 * back its PDF or CSV.
 */
#include "kovratest/office/OfficeFixture.h"

#include "common/ReportTemplates.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/office/DemoOfficeTemplates.h"
#include "kovratest/office/OfficeReportFill.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "platform/Gbk.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeLauncher.h"
#include "platform/OfficeSuiteCheck.h"
#include "platform/OfficeTestFiles.h"
#include "platform/OfficeXlsx.h"
#include "platform/RecordSetGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>

#include <new>

using namespace office_test;

namespace {

class OfficeReport : public OfficeFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, so that the parameter pointers and the database connection are in
        // place when the window is built.
        OfficeFixture::SetUp();
        savedType = TypeForTestData;
        TypeForTestData = 1;
        window = std::make_unique<TPrintReportTemplet>();
        // The hook gives null for every curve type, so no test depends on a chart on the screen.
        // The picture tests below get their curve.bmp all the same.
        window->boardSeries = [](OfficeCurveType) { return nullptr; };
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes while the module and the test's parameter objects
        // are still in place.
        window.reset();
        TypeForTestData = savedType;
        OfficeFixture::TearDown();
    }

    // Tension records with 批号 Bn, 编号 n, 最大力 n.5 and 试验状态 "已完成".
    void openTension(int count)
    {
        // Five rising points for each record. The curves differ in their last time alone, i + 5,
        // which is 5 for the first record and 6 for the second.
        std::vector<QByteArray> curves;
        for (int i = 0; i < count; ++i)
            curves.push_back(curveBytes({{1, 1, 1, 1, 1, 1},
                                         {2, 2, 2, 2, 2, 2},
                                         {3, 3, 3, 3, 3, 3},
                                         {4, 4, 4, 4, 4, 4},
                                         {5, 5, 5, 5, 5, float(i + 5)}}));
        openRecords(curves);
        RecordSet &set = *module.testADOQuery;
        for (int r = 1; r <= count; ++r) {
            // Record numbers count from one, and openRecords appended in order, so record r is the
            // one with 批号 Br. Edit and Post enclose the change of each record.
            set.SetRecNo(r);
            set.Edit();
            set.FieldByName("最大力").SetAsString(QStringLiteral("%1.5").arg(r));
            set.FieldByName("试验状态").SetAsString("已完成");
            set.Post();
        }
        set.First();
    }

    QString inReport(const QString &name) const { return install.path("Report/" + name); }

    // names is the raw XML of the definedName elements. With any value of sheets but 2 the
    // workbook has Sheet1 alone.
    void excelTemplate(const QString &name, const QString &names, int sheets = 2)
    {
        WorkbookLayout layout;
        // The comparison is case-sensitive and knows one ending, so "b.XLSX" and "one.xlsx" are
        // both written as ordinary workbooks.
        layout.isTemplate = name.endsWith(".xltx");
        layout.sheets = {{"Sheet1"}};
        if (sheets == 2)
            layout.sheets.push_back({"Sheet2"});
        layout.definedNames = names;
        writeZip(inReport(name), workbookParts(layout));
    }
    // Every string becomes a paragraph of its own, so the paragraph texts of a report can be
    // compared with this list position by position. The ending .dotx marks the package as a
    // template.
    void wordTemplate(const QString &name, const QStringList &paragraphs)
    {
        QString body;
        for (const QString &p : paragraphs)
            body += para({p});
        writeZip(inReport(name), documentParts(body, name.endsWith(".dotx")));
    }

    // Shows the window, picks the file type, report type and file.
    void choose(int filter, const QString &file, bool batch)
    {
        window->FormShow();
        // Index 0 lists the Excel templates and index 1 the Word ones. The filter numbers in the
        // test tables below mean the same.
        window->FilterComboBox1->setCurrentIndex(filter);
        window->FilterComboBox1Change(); // templates made since the last show
        const auto found = window->FileListBox->findItems(file, Qt::MatchExactly);
        // The name must be listed exactly once, or first() below would have nothing to select or
        // would hide a duplicate.
        ASSERT_EQ(found.size(), 1) << file.toStdString();
        window->FileListBox->setCurrentItem(found.first());
        // Selecting an item from code is no click, and it is the click handler that enables the
        // buttons, so it is called by hand.
        window->FileListBoxClick();
        (batch ? window->MultiReportRadioBtn : window->SingleReportRadioBtn)->setChecked(true);
    }

    QStringList outputs() const
    {
        // Hidden and system entries count as well, so a temporary file left beside the report
        // shows up as a second output.
        return QDir(install.path("Report/Output")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QString onlyOutput() const
    {
        const QStringList files = outputs();
        // Empty for no output and for several, so a test that opens the result also proves that
        // exactly one file was written.
        return files.size() == 1 ? install.path("Report/Output/" + files.first()) : QString();
    }
    QByteArray bytesOf(const QString &path) const
    {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool hasPart(const QString &path, const QString &name)
    {
        // An exception from part counts as "not there", and so does a part without content.
        try {
            return !part(path, name).isEmpty();
        } catch (const std::exception &) {
            return false;
        }
    }
    QString cellText(XlsxDocument &book, const QString &a1)
    {
        // Reads the first sheet. The result of fromA1 is dereferenced at once, so a1 has to be a
        // well-formed address such as "B2".
        return book.cell(0, *CellRef::fromA1(a1)).text;
    }

    std::unique_ptr<TPrintReportTemplet> window;
    // Keeps the paths it is asked to open. result and outOfMemory let a test decide how the
    // opening ends.
    RecordingDocumentLauncher launcher;
    int32_t savedType = 0;
};

// Three columns in three different rows and columns, so a value written to the wrong place is
// noticed. 试验状态 has a name here to show that its cell stays empty although the record holds a
// text.
const QString ExcelNames = QStringLiteral(R"(<definedName name="批号">Sheet1!$B$2</definedName>)"
                                          R"(<definedName name="最大力">Sheet1!$C$3</definedName>)"
                                          R"(<definedName name="试验状态">Sheet1!$D$4</definedName>)");

} // namespace

TEST_F(OfficeReport, ExcelSingleFillsNamedCellsOfACopy)
{
    // The test prints record 2 of 3, so neither the first nor the last record can pass for the
    // current one.
    openTension(3);
    excelTemplate("单个.xltx", ExcelNames);
    // Read before printing, to be compared with the template after the run: the values must go
    // into the copy alone.
    const QByteArray before = bytesOf(inReport("单个.xltx"));
    choose(0, "单个.xltx", false);
    module.testADOQuery->SetRecNo(2);
    window->PrintBtnClick();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    const QString out = onlyOutput();
    ASSERT_FALSE(out.isEmpty());
    // The output is named after the template, with an underscore and more behind it. A .xltx
    // template gives a .xlsx report, since the result is a workbook and no longer a template.
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("单个_"));
    EXPECT_TRUE(out.endsWith(".xlsx"));
    EXPECT_EQ(launcher.opened, QStringList{out});
    XlsxDocument book = XlsxDocument::open(out);
    EXPECT_EQ(book.worksheetName(0), "试验报表");
    EXPECT_EQ(book.worksheetName(1), "数据");
    // The text "B2" is the batch number of record 2, which happens to equal the address of its
    // cell.
    EXPECT_EQ(cellText(book, "B2"), "B2");
    EXPECT_EQ(cellText(book, "C3"), "2.5");
    EXPECT_EQ(cellText(book, "D4"), ""); // 试验状态 is never written
    EXPECT_EQ(bytesOf(inReport("单个.xltx")), before);
    EXPECT_EQ(module.testADOQuery->RecNo(), 2);
}

// Every specimen column is text; a value that reads as a plain decimal number
// goes in as a number all the same, so sums over the results work. A batch
// number with its leading zeros or a long digit string stays text; a numeric
// column is a number.
TEST_F(OfficeReport, ExcelWritesPlainDecimalsAsNumbersAndOtherTextsAsText)
{
    // 系数 is REAL while the other value columns are TEXT, so one report goes through both kinds of
    // column.
    module.MainADOConnection->Execute(
        "create table Mixed (Num TEXT, 批号 TEXT, 编号 TEXT, 最大力 TEXT, 系数 REAL, "
        "试验状态 TEXT, curve BLOB, analysis BLOB)");
    module.MainADOConnection->Execute(
        "insert into Mixed values ('1', '0012', '12345678901234567890', '2.50', 0.25, '已完成', null, null)");
    RecordSet &set = *module.testADOQuery;
    set.Close();
    set.SetSQL("select * from Mixed");
    set.Open();
    QString names;
    // The cells lie one below the other in column A, in the order of the expected values further
    // down.
    const char *cells[][2] = {{"批号", "A1"}, {"编号", "A2"}, {"最大力", "A3"}, {"系数", "A4"}};
    // Splits an address into its letter and its row: "A3" becomes "A" and "3", and the name then
    // refers to Sheet1!$A$3.
    for (const auto &[name, cell] : cells)
        names +=
            QStringLiteral(R"(<definedName name="%1">Sheet1!$%2$%3</definedName>)")
                .arg(QString::fromUtf8(name), QString::fromLatin1(cell, 1), QString::fromLatin1(cell + 1));
    excelTemplate("mixed.xlsx", names);
    choose(0, "mixed.xlsx", false);
    window->PrintBtnClick();
    XlsxDocument book = XlsxDocument::open(onlyOutput());
    // The flag says whether the cell must hold a number. As a double the 20-digit string would
    // lose its last digits and "0012" its zeros, so both stay text. "2.50" turns into the number
    // 2.5, which is why its last zero is gone from the text read back.
    const std::pair<const char *, bool> expected[] = {
        {"0012", false}, {"12345678901234567890", false}, {"2.5", true}, {"0.25", true}};
    for (int row = 1; row <= 4; ++row) {
        // Rows and columns count from one here, so {3, 1} is A3.
        const XlsxDocument::CellContent content = book.cell(0, {row, 1});
        EXPECT_EQ(content.text, expected[row - 1].first) << row;
        EXPECT_EQ(content.number, expected[row - 1].second) << row;
    }
}

// Prints the same template twice, first without and then with the curve. The name 曲线 is there both
// times, so only the settings decide about the picture. With a single sheet there is none to be
// renamed 数据.
TEST_F(OfficeReport, ExcelSingleOnAOneSheetWorkbookAndWithTheCurve)
{
    openTension(1);
    excelTemplate("one.xlsx",
                  ExcelNames + QStringLiteral(R"(<definedName name="曲线">Sheet1!$B$6</definedName>)"), 1);
    choose(0, "one.xlsx", false);
    window->PrintBtnClick();
    XlsxDocument plain = XlsxDocument::open(onlyOutput());
    EXPECT_EQ(plain.worksheetCount(), 1);
    EXPECT_EQ(plain.worksheetName(0), "试验报表");
    EXPECT_EQ(cellText(plain, "B2"), "B1");
    EXPECT_FALSE(hasPart(onlyOutput(), "xl/drawings/drawing1.xml"));
    // Removed so that onlyOutput finds the second report and not two files.
    ASSERT_TRUE(QFile::remove(onlyOutput()));

    report.OfficePrintCurve = true;
    window->PrintCurveCheckBox->setChecked(true);
    window->PrintBtnClick();
    ASSERT_FALSE(onlyOutput().isEmpty());
    EXPECT_TRUE(QFile::exists(install.path("curve.bmp")));
    // A drawing anchor counts columns from zero, so 1 is column B, the column of the cell B6 that
    // 曲线 refers to.
    EXPECT_TRUE(partText(onlyOutput(), "xl/drawings/drawing1.xml").contains("<xdr:col>1</xdr:col>"));
}

TEST_F(OfficeReport, ExcelBatchWritesTwelveRecordsIntoNamesForTen)
{
    openTension(12);
    QString names;
    // arg replaces every %1 in the string, so n = 10 gives the names 批号10 and 试验状态10 at $A$10 and
    // $C$10. Records 11 and 12 find no name and must pass without an error.
    for (int n = 1; n <= 10; ++n)
        names += QStringLiteral(R"(<definedName name="批号%1">Sheet1!$A$%1</definedName>)"
                                R"(<definedName name="试验状态%1">Sheet1!$C$%1</definedName>)")
                     .arg(n);
    excelTemplate("batch.xltx", names);
    // The batch runs through the whole set, so a position in the middle shows below whether
    // closing brings the set back.
    module.testADOQuery->SetRecNo(3);
    choose(0, "batch.xltx", true);
    window->PrintBtnClick();
    EXPECT_TRUE(messages.shown.empty());
    XlsxDocument book = XlsxDocument::open(onlyOutput());
    EXPECT_EQ(cellText(book, "A1"), "B1");
    EXPECT_EQ(cellText(book, "A10"), "B10"); // unpadded numbers
    EXPECT_EQ(cellText(book, "C1"), "");
    EXPECT_EQ(book.worksheetName(1), "Sheet2"); // the batch leaves sheet 2 alone
    // The counter starts at 1 and ends one past the last record, 13 after 12 records. It goes on
    // past the ten that have places.
    EXPECT_EQ(window->nReportRecord, 13);
    // Closing puts the board back on the record shown at the show.
    window->reject();
    EXPECT_EQ(module.testADOQuery->RecNo(), 3);
    // SetUp put 1 here. After the batch it is 2, and the next show comes up with the batch button
    // checked.
    EXPECT_EQ(TypeForTestData, 2);
    window->FormShow();
    EXPECT_TRUE(window->MultiReportRadioBtn->isChecked());
}

// A batch report writes each record under its number: a template without one
// such place (the single report's names and placeholders of the
// demonstration's 拉伸报告, a numbered name on another sheet or with a
// leading zero) would give a report without values. It is refused with a
// message; nothing is written or opened. The demonstration's batch templates
// take every record.
TEST_F(OfficeReport, ABatchNeedsNumberedPlacesAndTheDemonstrationBatchTemplatesHaveThem)
{
    // Four files: a workbook and a document for the single report, and the same pair for the
    // batch.
    ASSERT_EQ(WriteDemoOfficeTemplates(install.path("Report")).size(), 4);
    excelTemplate("elsewhere.xlsx", R"(<definedName name="批号1">Sheet2!$A$1</definedName>)"
                                    R"(<definedName name="批号01">Sheet1!$A$1</definedName>)");
    // In "%批号%1%" the second percent sign closes the mark before the digit, so it is no numbered
    // place. The curve mark takes no value and does not count as a place either.
    wordTemplate("single.docx", {"%批号% %最大力%", "%批号%1%", "%曲线%"});
    openTension(3);
    report.OfficePrintCurve = true;
    const struct
    {
        int filter;
        const char *file;
    } refused[] = {{0, "拉伸报告.xlsx"}, {1, "拉伸报告.docx"}, {0, "elsewhere.xlsx"}, {1, "single.docx"}};
    // The four templates are tried one after the other with nothing removed in between, so the
    // checks for no output and no opened file cover the earlier rounds as well.
    for (const auto &[filter, file] : refused) {
        SCOPED_TRACE(file);
        choose(filter, QString::fromUtf8(file), true);
        window->PrintBtnClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        // The text depends on the kind of template: cell names for Excel, placeholders for Word,
        // selected by true.
        EXPECT_EQ(messages.shown[0].text, NoBatchPlacesText(filter == 1));
        EXPECT_EQ(messages.shown[0].caption, "错误警告");
        EXPECT_TRUE(outputs().isEmpty());
        EXPECT_TRUE(launcher.opened.isEmpty());
        EXPECT_FALSE(QFile::exists(CurvePicturePath())); // not even the picture was made
        // The next round again expects exactly one message.
        messages.shown.clear();
    }

    // The same records and settings as in the refusals above, so the template alone makes the
    // difference.
    choose(0, "拉伸成批报告.xlsx", true);
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    {
        // The inner block ends the life of the workbook object before its file is removed.
        XlsxDocument book = XlsxDocument::open(onlyOutput());
        // namedCell looks up where the template has put each name, so the test does not depend on
        // the layout of the demonstration sheet.
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(book.cell(0, *book.namedCell(0, QStringLiteral("批号%1").arg(n))).text,
                      QStringLiteral("B%1").arg(n));
            EXPECT_EQ(book.cell(0, *book.namedCell(0, QStringLiteral("最大力%1").arg(n))).text,
                      QStringLiteral("%1.5").arg(n));
        }
        // Three records leave the fourth place without a value. It must come out empty.
        EXPECT_EQ(book.cell(0, *book.namedCell(0, "批号4")).text, "");
    }
    ASSERT_TRUE(QFile::remove(onlyOutput()));
    choose(1, "拉伸成批报告.docx", true);
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    const QStringList paragraphs = DocxDocument::open(onlyOutput()).paragraphTexts();
    // The slash at the end belongs to the template's text. Only the place behind it, meant for a
    // fourth record, was emptied.
    EXPECT_TRUE(paragraphs.contains("最大力：1.5 / 2.5 / 3.5 / ")) << paragraphs.join('|').toStdString();
}

// A single report writes the record into the places named after its columns:
// a template without one (the demonstration's batch templates, whose
// 规定非比例延伸强度1 is specimen 1's 规定非比例延伸强度, or one with numbered
// places only) would give a report without the record's values. It is
// refused with a message; nothing is written or opened. The demonstration's
// 拉伸报告 still writes.
TEST_F(OfficeReport, ASingleReportNeedsThePlacesOfASingleReport)
{
    ASSERT_EQ(WriteDemoOfficeTemplates(install.path("Report")).size(), 4);
    excelTemplate("numbered.xlsx", R"(<definedName name="批号1">Sheet1!$A$1</definedName>)"
                                   R"(<definedName name="最大力2">Sheet1!$A$2</definedName>)");
    // The curve mark alone does not make a single template, even with the curve option on.
    wordTemplate("numbered.docx", {"%批号1% %最大力2%", "%曲线%"});
    openTension(2);
    report.OfficePrintCurve = true;
    const struct
    {
        int filter;
        const char *file;
    } refused[] = {
        {0, "拉伸成批报告.xlsx"}, {1, "拉伸成批报告.docx"}, {0, "numbered.xlsx"}, {1, "numbered.docx"}};
    for (const auto &[filter, file] : refused) {
        SCOPED_TRACE(file);
        choose(filter, QString::fromUtf8(file), false);
        window->PrintBtnClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        // The texts are written out here, so a changed wording fails the test. Each tells the
        // operator what a place looks like in that kind of file.
        EXPECT_EQ(messages.shown[0].text,
                  filter == 1 ? "模版文件中没有单个报表的占位符(列名,如%最大力%),未生成报表!"
                              : "模版文件中没有单个报表的单元格名称(列名,如最大力),未生成报表!");
        EXPECT_EQ(messages.shown[0].caption, "错误警告");
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(outputs().isEmpty());
        EXPECT_TRUE(launcher.opened.isEmpty());
        EXPECT_FALSE(QFile::exists(CurvePicturePath()));
        messages.shown.clear();
    }

    // Record 2 holds 2.5 as 最大力, the value looked for in both reports below.
    module.testADOQuery->SetRecNo(2);
    for (const auto &[filter, file] : {std::pair{0, "拉伸报告.xlsx"}, std::pair{1, "拉伸报告.docx"}}) {
        SCOPED_TRACE(file);
        choose(filter, QString::fromUtf8(file), false);
        window->PrintBtnClick();
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    }
    // Both reports stay in the folder, so they are told apart by their extension instead of with
    // onlyOutput.
    ASSERT_EQ(outputs().size(), 2);
    XlsxDocument book =
        XlsxDocument::open(install.path("Report/Output/" + outputs().filter(".xlsx").value(0)));
    EXPECT_EQ(book.cell(0, *book.namedCell(0, "最大力")).text, "2.5");
    EXPECT_TRUE(DocxDocument::open(install.path("Report/Output/" + outputs().filter(".docx").value(0)))
                    .paragraphTexts()
                    .contains("最大力：2.5"));
}

// A batch walks the record set, for its values and again for its picture;
// when it ends, written, not written or refused, the set is back on the
// specimen it found, so a single report after it reports that specimen.
TEST_F(OfficeReport, ABatchLeavesTheBoardOnItsSpecimen)
{
    openTension(3);
    // Holds the single names and two numbered ones, so the same workbook works as a batch template
    // in the table below and as the single template after every case. Number 2 has no place, yet
    // the batch must still pass over that record.
    excelTemplate("both.xlsx",
                  ExcelNames + QStringLiteral(R"(<definedName name="批号1">Sheet1!$A$1</definedName>)"
                                              R"(<definedName name="批号3">Sheet1!$A$3</definedName>)"));
    wordTemplate("both.docx", {"%批号% %批号1% %批号3%", "%曲线%"});
    // Has a single placeholder only, so as a batch template it is the refused case.
    wordTemplate("single.docx", {"%批号%"});
    report.OfficePrintCurve = true;
    // The four ways a batch can end here: written as a workbook, written as a document, filled but
    // not saved, and refused.
    const struct
    {
        int filter;
        const char *file;
        bool unwritable; // the output folder cannot be made
    } cases[] = {
        {0, "both.xlsx", false}, {1, "both.docx", false}, {0, "both.xlsx", true}, {1, "single.docx", false}};
    for (const auto &[filter, file, unwritable] : cases) {
        SCOPED_TRACE(std::string(file) + (unwritable ? " unwritable" : ""));
        // Starts each case without an output folder. A folder that does not exist counts as
        // removed, so the first round passes too.
        ASSERT_TRUE(QDir(install.path("Report/Output")).removeRecursively());
        // A plain file with the folder's name stands in the way, so the folder cannot be made,
        // whatever rights the user running the test has.
        QFile blocker(install.path("Report/Output"));
        if (unwritable)
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        // The middle one of three: a set left on its first or last record would be noticed.
        module.testADOQuery->SetRecNo(2);
        choose(filter, QString::fromUtf8(file), true);
        window->PrintBtnClick();
        EXPECT_EQ(module.testADOQuery->RecNo(), 2);
        if (unwritable) {
            EXPECT_EQ(messages.texts().value(0), "写文件时出现错误");
            // One past the last of three records, which shows that the failure came after the fill
            // and not before it.
            EXPECT_EQ(window->nReportRecord, 4); // the fill went through every record
            blocker.close();
            ASSERT_TRUE(blocker.remove());
        }
        // Clears the batch's own output, so that the single report below is the only file.
        ASSERT_TRUE(QDir(install.path("Report/Output")).removeRecursively());
        messages.shown.clear();
        choose(0, "both.xlsx", false);
        window->PrintBtnClick();
        ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
        XlsxDocument book = XlsxDocument::open(onlyOutput());
        // The cell of 批号 must show record 2, although the batch before it has walked the set.
        EXPECT_EQ(cellText(book, "B2"), "B2");
    }
}

TEST_F(OfficeReport, WordSingleFillsACopyCleansUpAndPlacesThePicture)
{
    openTension(2);
    // The paragraphs cover a field used twice, a mark without a column (%未知%), a column that is
    // never written, the curve mark, and a lone percent sign that belongs to the text.
    wordTemplate("单个.docx",
                 {"批号:%批号% 再次 %批号%", "力 %最大力%kN, %未知% 状态%试验状态%", "%曲线%", "伸长率(%)"});
    const QByteArray before = bytesOf(inReport("单个.docx"));
    choose(1, "单个.docx", false);
    window->PrintBtnClick();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    DocxDocument plain = DocxDocument::open(onlyOutput());
    // Unknown and unwritten marks become nothing, which leaves two spaces after "kN," where %未知%
    // stood. The curve mark leaves an empty paragraph, and "(%)" stays because nothing closes its
    // percent sign.
    EXPECT_EQ(plain.paragraphTexts(), QStringList({"批号:B1 再次 B1", "力 1.5kN,  状态", "", "伸长率(%)"}));
    EXPECT_EQ(bytesOf(inReport("单个.docx")), before);
    ASSERT_TRUE(QFile::remove(onlyOutput()));

    // The curve option with the mark: the picture at the mark, then the clean-up.
    report.OfficePrintCurve = true;
    window->PrintBtnClick();
    // A floating picture is an anchor element in the document's XML, so its presence proves that
    // the picture was placed.
    EXPECT_TRUE(partText(onlyOutput(), "word/document.xml").contains("<wp:anchor"));
    EXPECT_EQ(DocxDocument::open(onlyOutput()).paragraphTexts().at(1), "力 1.5kN,  状态");
    ASSERT_TRUE(QFile::remove(onlyOutput()));

    // Without the mark: the fields only, no picture and no clean-up.
    wordTemplate("nomark.docx", {"%批号% %未知%"});
    choose(1, "nomark.docx", false);
    // The curve option is still on from the run above, so the missing picture and the remaining
    // %未知% come from the template alone.
    window->PrintBtnClick();
    EXPECT_EQ(DocxDocument::open(onlyOutput()).paragraphTexts(), QStringList({"B1 %未知%"}));
    EXPECT_FALSE(partText(onlyOutput(), "word/document.xml").contains("<wp:anchor"));
}

// Placeholders beside Chinese characters are filled, the curve mark beside
// them is found for the picture, and the clean-up removes only what is left.
TEST_F(OfficeReport, WordMarksBesideChineseCharactersAreFilled)
{
    openTension(2);
    wordTemplate("中文.docx", {"值%批号%个", "图%曲线%下"});
    choose(1, "中文.docx", false);
    report.OfficePrintCurve = true;
    window->PrintBtnClick();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    // The characters directly before and after each mark must survive, so a mark's name has to end
    // exactly at its percent signs.
    EXPECT_EQ(DocxDocument::open(onlyOutput()).paragraphTexts(), QStringList({"值B1个", "图下"}));
    EXPECT_TRUE(partText(onlyOutput(), "word/document.xml").contains("<wp:anchor"));
}

TEST_F(OfficeReport, WordBatchFillsNumberedPlaceholdersAndRemovesTheRest)
{
    openTension(3);
    QString table = "<w:tbl>";
    // arg replaces the %1 inside "%批号%1%", so n = 2 gives the mark %批号2%. Four rows for three
    // records leave the last row to the clean-up.
    for (int n = 1; n <= 4; ++n)
        table +=
            QStringLiteral("<w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc></w:tr>")
                .arg(para({QStringLiteral("%批号%1%").arg(n)}), para({QStringLiteral("%最大力%1%").arg(n)}));
    table += "</w:tbl>";
    writeZip(inReport("batch.dotx"), documentParts(table + para({"完"}), true));
    choose(1, "batch.dotx", true);
    report.OfficePrintCurve = true;
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    // The expected list starts with the picture's empty paragraph, goes on with number and value
    // of each of the three records, then the two emptied cells of row 4 and the closing paragraph.
    DocxDocument document = DocxDocument::open(onlyOutput());
    // Without a mark the picture has a first paragraph of its own, before the
    // table, and the text runs only below it.
    EXPECT_EQ(document.paragraphTexts(),
              QStringList({"", "B1", "1.5", "B2", "2.5", "B3", "3.5", "", "", "完"}));
    const QString xml = partText(onlyOutput(), "word/document.xml");
    // Nothing may stand between the start of the body and the picture's paragraph, so the table
    // follows it.
    EXPECT_TRUE(xml.contains("<w:body><w:p><w:r><w:drawing><wp:anchor")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<wp:wrapTopAndBottom/>"));
    // Three records, and the counter one past them.
    EXPECT_EQ(window->nReportRecord, 4);
}

// With "%曲线%" between two paragraphs the batch picture stands in the mark's
// paragraph, ReportPara.Left/Top from its column and top, as in the single
// report, and pushes the text after it below it.
TEST_F(OfficeReport, WordBatchPictureStandsWhereTheMarkWas)
{
    openTension(2);
    wordTemplate("mark.docx",
                 {"成批报告", "批号：%批号1% / %批号2%", "%曲线%", "最大力：%最大力1% / %最大力2%"});
    choose(1, "mark.docx", true);
    report.OfficePrintCurve = true;
    // Values unlike the fixture's 5 and 5 and unlike each other, so an ignored setting or a
    // swapped pair is noticed.
    report.Left = 7;
    report.Top = 9;
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(DocxDocument::open(onlyOutput()).paragraphTexts(),
              QStringList({"成批报告", "批号：B1 / B2", "", "最大力：1.5 / 2.5"}));
    const QString xml = partText(onlyOutput(), "word/document.xml");
    const qsizetype anchor = xml.indexOf("<wp:anchor");
    ASSERT_GE(anchor, 0) << xml.toStdString();
    // Counts the paragraphs opened before the anchor. The two lines of text and the mark's own
    // paragraph make three.
    EXPECT_EQ(xml.left(anchor).count("<w:p>"), 3); // the third paragraph, the mark's
    EXPECT_EQ(xml.count("<wp:anchor"), 1);
    // The offsets are in EMU, 12700 to a point: 7 × 12700 = 88900 across and 9 × 12700 = 114300
    // down.
    EXPECT_TRUE(xml.contains(R"(<wp:positionH relativeFrom="column"><wp:posOffset>88900</wp:posOffset>)"
                             R"(</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>114300)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<wp:wrapTopAndBottom/>"));
}

// LibreOffice lays out the batch documents, with the mark between paragraphs
// and without one: no word of the text lies under the picture (a plain red
// one here, so that its place can be found on the rendered page), and the
// title and every value are there.
TEST_F(OfficeReport, LibreOfficeShowsNoBatchTextUnderThePicture)
{
    // The rendered page is measured with two poppler tools, so the test is skipped if one of the
    // three programs is missing.
    for (const char *tool : {"soffice", "pdftoppm", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    openTension(2);
    const QStringList body = {"成批报告", "批号：%批号1% / %批号2%", "%曲线%",
                              "最大力：%最大力1% / %最大力2%"};
    wordTemplate("mark.docx", body);
    // The same text without body[2], the curve mark, so the two documents differ in nothing else.
    wordTemplate("nomark.docx", {body[0], body[1], body[3]});
    // Takes the place of the step that draws the curve: it writes its picture to the path where
    // the fill looks for it and tells whether that worked.
    const CurvePictureStep red = [] {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture.save(CurvePicturePath(), "BMP");
    };
    QStringList written;
    for (const char *name : {"mark.docx", "nomark.docx"}) {
        DocxDocument document = DocxDocument::open(inReport(QString::fromLatin1(name)));
        // Called directly and not through the window, because only so can the picture step be
        // replaced.
        FillWordBatch(document, *module.testADOQuery, red);
        written << install.path(QStringLiteral("out-") + QString::fromLatin1(name));
        document.save(written.last());
    }

    OfficeSuiteRun suite;
    const QStringList pdfs = suite.convert(written, "pdf");
    for (int i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(written[i].toStdString());
        if (pdfs[i].isEmpty())
            continue;
        const QString png = suite.outDir() + QStringLiteral("/page%1").arg(i);
        // At 72 dots an inch one pixel is one point, the unit pdftotext uses for its word boxes,
        // so the two can be compared without scaling. With -singlefile no page number is added,
        // and the file is named by its prefix plus ".png".
        suite.poppler("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-singlefile", "-png", pdfs[i], png});
        const QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        QRect picture; // in points: 72 pixels an inch
        // Joins the one-pixel rectangles of all red pixels into the bounding box of the picture.
        // The limits on the three channels let slightly altered reds at the edges count as well.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (const QColor c = page.pixelColor(x, y); c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    picture |= QRect(x, y, 1, 1);
        ASSERT_GT(picture.width(), 200); // 300 x 200 pixels at 96 dpi: 225 x 150 points
        // A little below the full 150 points, and 200 above likewise below 225, so that pixels
        // lost at the edges do not matter, while a picture that is missing or much too small
        // fails.
        ASSERT_GT(picture.height(), 130);
        // With -bbox the tool writes every word with the corners of its box, counted from the top
        // left of the page like the pixels of the image.
        const QString html = suite.poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdfs[i], "-"});
        // Captures 1 to 4 are the left, top, right and bottom edges, capture 5 the word itself.
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QStringList words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // Boxes that merely touch do not intersect, so text may start right at the picture's
            // lower edge.
            EXPECT_FALSE(box.intersects(QRectF(picture))) << m.captured(5).toStdString();
            words << m.captured(5);
        }
        const QString text = words.join(' ');
        for (const char *shown : {"成批报告", "B1", "B2", "1.5", "2.5"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << text.toStdString();
    }
}

TEST_F(OfficeReport, FailuresSayWhatHappenedAndLeaveNothingBehind)
{
    // The messages are not cleared in this test, so the index counts the failures in order: 0 the
    // unreadable file, 1 the old format, 2 and 3 the missing viewers, 4 the output folder, 5 the
    // full disk.
    openTension(1);
    // An unreadable template.
    QFile bad(inReport("bad.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook at all");
    bad.close();
    choose(0, "bad.xlsx", false);
    window->PrintBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The message the operator knows, and on the next line what is wrong.
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("模版文件结构错误,请检查后重试!\n文件“%1”不是有效的Office文件(不是zip压缩包)")
                  .arg(inReport("bad.xlsx")));
    EXPECT_EQ(messages.shown[0].caption, "错误警告");
    // An old binary template: to be converted first.
    QFile old(inReport("old.xlt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
    old.close();
    choose(0, "old.xlt", false);
    window->PrintBtnClick();
    EXPECT_EQ(messages.shown.at(1).text, OldTemplateFormatText());
    EXPECT_TRUE(outputs().isEmpty());

    // Nothing can open the report: it is kept and the operator is told.
    excelTemplate("ok.xltx", ExcelNames);
    choose(0, "ok.xltx", false);
    // Opening fails from here on, while writing still works. The two must be reported differently.
    launcher.result = false;
    window->PrintBtnClick();
    // The message names the file written and says what is missing on this desktop.
    ASSERT_EQ(outputs().size(), 1);
    EXPECT_EQ(messages.shown.at(2).text, NoViewerText(install.path("Report/Output/" + outputs().at(0))));
    EXPECT_TRUE(messages.shown.at(2).text.contains(outputs().at(0)));
    EXPECT_TRUE(messages.shown.at(2).text.contains("“.xlsx”"));
    EXPECT_FALSE(messages.shown.at(2).text.contains("Microsoft"));
    // It was written: a note, not a warning.
    EXPECT_EQ(messages.shown.at(2).caption, "提示信息");
    EXPECT_EQ(messages.shown.at(2).icon, MsgIcon::Information);
    wordTemplate("ok.docx", {"%批号%"});
    choose(1, "ok.docx", false);
    window->PrintBtnClick();
    EXPECT_TRUE(messages.shown.at(3).text.contains("“.docx”"));
    EXPECT_TRUE(messages.shown.at(3).text.startsWith("已写入文件："));
    EXPECT_EQ(messages.shown.at(3).caption, "提示信息");
    EXPECT_EQ(messages.shown.at(3).icon, MsgIcon::Information);
    // Opening works again, so the failures below can only come from writing.
    launcher.result = true;

    // The output folder cannot be made: nothing written.
    ASSERT_TRUE(QDir(install.path("Report/Output")).removeRecursively());
    // Closing it leaves the file on the disk, where it keeps the folder from being made.
    QFile blocker(install.path("Report/Output"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // ok.docx is still selected from the last choose, so the print button is enough.
    window->PrintBtnClick();
    EXPECT_EQ(messages.shown.at(4).text, "写文件时出现错误");
    EXPECT_EQ(messages.shown.at(4).caption, "错误");

    // The report's file cannot be written (a full disk): the reason follows.
    ASSERT_TRUE(QFile::remove(install.path("Report/Output")));
    const QString full = QStringLiteral("无法写入文件“x.xlsx”：No space left on device");
    // The first argument is the step that writes the file. Throwing from it gives the error of a
    // full disk without filling one, and the text of the exception must reach the operator on the
    // second line of the message.
    EXPECT_EQ(SaveAndOpenOfficeReport(
                  [&](const QString &) { throw OfficeError(OfficeError::Kind::WriteFailed, full); },
                  inReport("ok.xltx"), false, window.get()),
              OfficeOutputResult::NotWritten);
    EXPECT_EQ(messages.shown.at(5).text, QStringLiteral("写文件时出现错误\n") + full);
    EXPECT_EQ(messages.shown.at(5).caption, "错误");
}

// The folder tree opens on the template folder: selected, and in view even
// when it lies deep below the root among many other folders.
TEST_F(OfficeReport, FolderTreeOpensOnTheTemplateFolderInView)
{
    openTension(1);
    // The number is padded to two digits, so the folders are A00 to A59. They sort before Report
    // and push it below what a window 420 pixels high can show without scrolling.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QDir().mkpath(install.path(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')))));
    window->resize(600, 420);
    window->show();
    const QString folder = QDir::cleanPath(install.path("Report"));
    // True when the current entry is the template folder and its row lies wholly inside the
    // viewport. An invalid index is ruled out first, as it has neither a path nor a row.
    const auto inView = [&] {
        const QModelIndex current = window->DirectoryListBox->currentIndex();
        const QRect shown = window->DirectoryListBox->visualRect(current);
        return current.isValid() && QDir::cleanPath(window->DirectoryModel->filePath(current)) == folder &&
               shown.top() >= 0 && shown.bottom() < window->DirectoryListBox->viewport()->height();
    };
    // A QFileSystemModel reads folders in the background and reports them through events, so the
    // tree is complete some time after show. The loop keeps the events going, stops as soon as the
    // folder is in view and gives up after 20 seconds.
    QElapsedTimer waited;
    waited.start();
    while (!inView() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(inView());
    window->hide();
}

// A template whose sheet holds more elements than a template needs is refused
// by name before it fills memory, every time it is chosen; an allocation
// failure is said as such.
TEST_F(OfficeReport, AnOversizedTemplateOrExhaustedMemoryIsSaid)
{
    openTension(1);
    // One row element more than the limit MaxNodes. The rows are empty, so the number of elements
    // is what must trigger the refusal.
    WorkbookLayout rows;
    rows.sheets = {{"Sheet1", "<sheetData>" + QStringLiteral("<row/>").repeated(XmlDocument::MaxNodes + 1) +
                                  "</sheetData>"}};
    // Names on that sheet, for single and batch reports: the fill reads it.
    rows.definedNames = ExcelNames + QStringLiteral(R"(<definedName name="批号1">Sheet1!$A$1</definedName>)");
    writeZip(inReport("rows.xlsx"), workbookParts(rows));
    // Both kinds of report read the sheet. The file is chosen anew each time, so the second
    // refusal shows that the first left nothing behind that would let it through.
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "single");
        messages.shown.clear();
        choose(0, "rows.xlsx", batch);
        window->PrintBtnClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(inReport("rows.xlsx")))
            << messages.shown[0].text.toStdString();
        EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("元素过多")));
        EXPECT_TRUE(outputs().isEmpty());
    }

    messages.shown.clear();
    // The failure strikes when the report is to be opened. The template is an ordinary one, so the
    // message cannot be about its size.
    launcher.outOfMemory = true;
    excelTemplate("ok.xlsx", ExcelNames);
    choose(0, "ok.xlsx", false);
    window->PrintBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"内存不够!"});
}

TEST_F(OfficeReport, FileListButtonsAndDelete)
{
    openTension(1);
    excelTemplate("a.xltx", ExcelNames);
    // The capital ending is deliberate: the file has to be listed with the others. c.docx must not
    // appear while the Excel type is chosen.
    excelTemplate("b.XLSX", ExcelNames);
    wordTemplate("c.docx", {"x"});
    window->FormShow();
    EXPECT_EQ(window->Directory(), QDir::cleanPath(install.path("Report")));
    QStringList listed;
    for (int i = 0; i < window->FileListBox->count(); ++i)
        listed << window->FileListBox->item(i)->text();
    EXPECT_EQ(listed, QStringList({"a.xltx", "b.XLSX"}));
    EXPECT_EQ(window->FilterComboBox1->itemText(0), "Excel模板文件 (*.xltx *.xlsx *.xlt)");
    EXPECT_EQ(window->FilterComboBox1->itemText(1), "Word模板文件(*.docx *.dotx *.doc)");
    // The order is print, edit, delete.
    const auto states = [this] {
        return std::vector<bool>{window->PrintBtn->isEnabled(), window->EditBtn->isEnabled(),
                                 window->DeleteBtn->isEnabled()};
    };
    EXPECT_EQ(states(), std::vector<bool>(3, false));
    // Selecting a row alone leaves the buttons as they are; the click handler in the next line
    // enables them.
    window->FileListBox->setCurrentRow(0);
    window->FileListBoxClick();
    EXPECT_EQ(states(), std::vector<bool>(3, true));
    window->FormShow(); // the same folder again: nothing changes
    EXPECT_EQ(states(), std::vector<bool>(3, true));
    EXPECT_EQ(window->SelectedFile(), inReport("a.xltx"));
    window->FilterComboBox1->setCurrentIndex(1); // the type changes, the buttons stay
    EXPECT_EQ(states(), std::vector<bool>(3, true));
    // The list now shows the Word files and nothing in it is selected, although the buttons are
    // still enabled. The handlers therefore have to cope with an empty selection, as the next step
    // shows for editing.
    EXPECT_TRUE(window->SelectedFile().isEmpty());
    window->EditBtnClick(); // no file selected: nothing
    EXPECT_TRUE(launcher.opened.isEmpty());
    // Unlike a change of type, a change of folder disables the buttons.
    window->SetDirectory(install.path(""));
    EXPECT_EQ(states(), std::vector<bool>(3, false));

    window->SetDirectory(install.path("Report"));
    window->FilterComboBox1->setCurrentIndex(0);
    window->FileListBox->setCurrentRow(1);
    window->EditBtnClick();
    EXPECT_EQ(launcher.opened, QStringList{inReport("b.XLSX")});
    // Both refusals must keep the file. Each answer is queued before the click, which uses it up
    // for its question.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        messages.answers.push_back(answer);
        window->DeleteBtnClick();
        EXPECT_TRUE(QFile::exists(inReport("b.XLSX")));
    }
    EXPECT_EQ(messages.shown.at(0).text, "真的要删除" + inReport("b.XLSX") + "文件吗?");
    EXPECT_EQ(messages.shown.at(0).caption, "删除确认");
    messages.answers.push_back(MsgAnswer::Yes);
    window->DeleteBtnClick();
    EXPECT_FALSE(QFile::exists(inReport("b.XLSX")));
    // The list is read again after the deletion and holds a.xltx alone.
    EXPECT_EQ(window->FileListBox->count(), 1);

    // A template that cannot be deleted (here: gone meanwhile) says so.
    window->FileListBox->setCurrentRow(0);
    ASSERT_EQ(window->SelectedFile(), inReport("a.xltx"));
    // Removed without the window's knowledge, so the list still names it when the delete button is
    // pressed.
    ASSERT_TRUE(QFile::remove(inReport("a.xltx")));
    messages.answers.push_back(MsgAnswer::Yes);
    window->DeleteBtnClick();
    EXPECT_EQ(messages.shown.back().text, "模板文件" + inReport("a.xltx") + "未能删除!");
    // The list is refreshed after the failure too, so the entry of the vanished file goes.
    EXPECT_EQ(window->FileListBox->count(), 0);
}

TEST_F(OfficeReport, NewWritesASkeletonInReportAndOpensIt)
{
    openTension(1);
    window->FormShow();
    QString folderShown;
    // Stands in for the modal dialog, which would block the test. It notes the folder the dialog
    // starts in and returns the path the operator would have confirmed.
    window->runFileDialog = [&](QFileDialog &dialog) {
        folderShown = dialog.directory().path();
        return inReport("新模板.xltx");
    };
    window->NewBtnClick();
    EXPECT_EQ(QDir::cleanPath(folderShown), QDir::cleanPath(install.path("Report")));
    EXPECT_TRUE(QFile::exists(inReport("新模板.xltx")));
    // Opening it proves that the skeleton is a complete workbook and not merely a file with that
    // name.
    EXPECT_NO_THROW(XlsxDocument::open(inReport("新模板.xltx")));
    EXPECT_EQ(launcher.opened, QStringList{inReport("新模板.xltx")});
    // An empty path means that the dialog was cancelled. The number of opened files must then stay
    // at 1.
    window->runFileDialog = [](QFileDialog &) { return QString(); };
    window->NewBtnClick(); // cancelled
    EXPECT_EQ(launcher.opened.size(), 1);
    // The skeleton is still written, only its opening fails, so the message below is a note and
    // not a warning.
    launcher.result = false;
    window->FilterComboBox1->setCurrentIndex(1);
    window->runFileDialog = [this](QFileDialog &) { return inReport("w.dotx"); };
    window->NewBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{NoViewerText(inReport("w.dotx"))});
    EXPECT_EQ(messages.shown.at(0).caption, "提示信息");
    EXPECT_EQ(messages.shown.at(0).icon, MsgIcon::Information);
    // 编辑 of a template that nothing opens names it too.
    messages.shown.clear();
    // Reads the folder again, so that the new w.dotx is in the list before it is looked up.
    window->FilterComboBox1Change();
    const auto listed = window->FileListBox->findItems("w.dotx", Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1);
    window->FileListBox->setCurrentItem(listed.first());
    window->FileListBoxClick();
    window->EditBtnClick();
    // The second argument selects the text for a file that was not just written: it starts with
    // 未能打开文件 instead of 已写入文件.
    EXPECT_EQ(messages.texts(), QStringList{NoViewerText(inReport("w.dotx"), false)});
    EXPECT_TRUE(messages.texts().value(0).startsWith("未能打开文件："));
    EXPECT_EQ(messages.shown.at(0).caption, "警告"); // not written: still a warning
    EXPECT_EQ(messages.shown.at(0).icon, MsgIcon::Warning);
}

// A new template's name as confirmed in the dialog: wildcards, brackets, a
// folder separator, a leading dot or no name at all are refused with a
// message, and nothing is written or opened.
TEST_F(OfficeReport, NewRefusesANameThatIsNoPlainFileName)
{
    openTension(1);
    window->FormShow();
    // The folder exists, so "sub/a.xltx" is a path that could be written. It has to be refused for
    // its separator.
    ASSERT_TRUE(QDir().mkpath(inReport("sub")));
    // Hidden entries are included, since ".xltx" and ".a.xltx" would otherwise be created without
    // being noticed.
    const QStringList before =
        QDir(inReport("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const char *typed :
         {"*.xltx", "a?.xltx", "[a].xltx", "a]b.xltx", "a\\b.xltx", "sub/a.xltx", ".xltx", ".a.xltx", ""}) {
        SCOPED_TRACE(typed);
        messages.shown.clear();
        // An empty typed name gives the path of the Report folder itself, not an empty string.
        // That is how it differs from the cancelled dialog at the end.
        window->runFileDialog = [&](QFileDialog &) { return inReport(QString::fromUtf8(typed)); };
        window->NewBtnClick();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, InvalidOfficeTemplateNameText());
        EXPECT_TRUE(messages.shown[0].text.startsWith("模版名称无效！"));
        EXPECT_EQ(messages.shown[0].caption, "提示");
        EXPECT_EQ(QDir(inReport("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before);
        EXPECT_TRUE(QDir(inReport("sub")).isEmpty());
        EXPECT_TRUE(launcher.opened.isEmpty());
    }
    // Cancelled: silent.
    messages.shown.clear();
    window->runFileDialog = [](QFileDialog &) { return QString(); };
    window->NewBtnClick();
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OfficeReport, ReadmeListsTheTextColumnsInGbkLines)
{
    // Seven columns, of which four must appear in the list. A small table keeps the expected bytes
    // short.
    module.MainADOConnection->Execute("create table Mini (Num TEXT, 批号 TEXT, 编号 TEXT, 最大力 TEXT, "
                                      "试验状态 TEXT, curve BLOB, analysis BLOB)");
    RecordSet &set = *module.testADOQuery;
    set.Close();
    set.SetSQL("select * from Mini");
    set.Open();
    window->BitBtn3Click();
    // Four lines, each ended by 0d0a. GBK takes two bytes for a Chinese character, so names of
    // two, two, three and four characters make lines of 4, 4, 6 and 8 bytes before the line end.
    EXPECT_EQ(bytesOf(install.path("Readme.txt")), QByteArray::fromHex("c5fabac50d0a"
                                                                       "b1e0bac50d0a"
                                                                       "d7eeb4f3c1a60d0a"
                                                                       "cad4d1e9d7b4ccac0d0a"));
    EXPECT_EQ(launcher.opened, QStringList{install.path("Readme.txt")});
    launcher.result = false;
    window->BitBtn3Click();
    EXPECT_EQ(messages.texts(), QStringList{NoViewerText(install.path("Readme.txt"))});
    EXPECT_EQ(messages.shown.at(0).caption, "提示信息");
    EXPECT_EQ(messages.shown.at(0).icon, MsgIcon::Information);
    ASSERT_TRUE(QFile::remove(install.path("Readme.txt")));
    // A folder with an entry in it now has the name of the file, so the file can neither be
    // written nor put in its place.
    ASSERT_TRUE(QDir().mkpath(install.path("Readme.txt/x")));
    window->BitBtn3Click();
    EXPECT_EQ(messages.texts().last(), "写文件时出现错误");
}

TEST_F(OfficeReport, BrowseSelectionIntoWord)
{
    openTension(4);
    TBrowseData browse;
    browse.FormShow();
    DbGrid &grid = *browse.BrowseDBGrid;
    const int batchColumn = module.testADOQuery->FieldIndex("批号");
    grid.SetColumnVisible(batchColumn, false);
    // Grid rows count from zero, so these are the records 1, 3 and 4. The gap shows whether the
    // report follows the selection or the table.
    for (int row : {0, 2, 3})
        grid.selectionModel()->select(grid.model()->index(row, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Four places for three selected records. The last one must be emptied.
    QString body;
    for (int n = 1; n <= 4; ++n)
        body += para({QStringLiteral("[%批号%1%|%编号%1%]").arg(n)});
    writeZip(inReport("sel.docx"), documentParts(body + para({"%曲线%"})));
    report.OfficePrintCurve = true; // the selection's output has no picture all the same

    // Cancelled: the work table holds the selection, nothing is written.
    browse.OpenFileDialog = [](QFileDialog &) { return QString(); };
    // The work table is filled before the dialog appears, so it holds the three records although
    // the dialog was cancelled.
    browse.Button1Click();
    EXPECT_EQ(module.MultiReportADOTable->RecordCount(), 3);
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_TRUE(messages.shown.empty());

    QString title;
    browse.OpenFileDialog = [&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        return inReport("sel.docx");
    };
    browse.Button1Click();
    EXPECT_EQ(title, "打开Word模板文件");
    // Numbers follow the position in the selection: record 3 takes place 2 and record 4 place 3.
    // The part before the bar is empty because 批号 is hidden, and the last paragraph held the curve
    // mark.
    EXPECT_EQ(DocxDocument::open(onlyOutput()).paragraphTexts(),
              QStringList({"[|1]", "[|3]", "[|4]", "[|]", ""}));
    EXPECT_FALSE(partText(onlyOutput(), "word/document.xml").contains("<w:drawing"));
    // Three and not six: the second run has replaced the rows of the first.
    EXPECT_EQ(module.MultiReportADOTable->RecordCount(), 3);
    module.MultiReportADOTable->First();
    EXPECT_EQ(module.MultiReportADOTable->FieldByName("批号").AsString(), ""); // hidden: not copied
    EXPECT_EQ(module.MultiReportADOTable->FieldByName("编号").AsString(), "1");

    // With the selection gone the button must give the message instead of printing the rows still
    // in the work table.
    browse.DelAllBitBtnClick();
    browse.Button1Click();
    EXPECT_EQ(messages.texts(), QStringList{"未选择打印数据,请选择后重试!"});
}

// The reports open in a real office suite: LibreOffice turns the filled
// workbook and document (each with the curve picture) into PDF, at one start,
// with the record's values, the picture and one page each.
TEST_F(OfficeReport, LibreOfficeOpensTheFilledReportsWithValuesAndPicture)
{
    openTension(2);
    excelTemplate("lo.xlsx",
                  ExcelNames + QStringLiteral(R"(<definedName name="曲线">Sheet1!$B$6</definedName>)"), 1);
    wordTemplate("lo.docx", {"批号:%批号%", "最大力 %最大力% kN", "%曲线%"});
    report.OfficePrintCurve = true;
    choose(0, "lo.xlsx", false);
    window->PrintCurveCheckBox->setChecked(true);
    // Record 2 is made current right before printing, here and again for the document, so both
    // reports must show B2 and 2.5.
    module.testADOQuery->SetRecNo(2);
    window->PrintBtnClick();
    const QString workbook = onlyOutput();
    ASSERT_FALSE(workbook.isEmpty());
    choose(1, "lo.docx", false);
    window->PrintCurveCheckBox->setChecked(true);
    module.testADOQuery->SetRecNo(2);
    window->PrintBtnClick();
    // The workbook's path was taken while it was the only output. The document is now found by its
    // extension.
    ASSERT_EQ(outputs().size(), 2);
    QString document = install.path("Report/Output/" + outputs().filter(".docx").value(0));
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();

    OfficeSuiteRun suite;
    const QStringList pdfs = suite.convert({workbook, document}, "pdf");
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        if (pdf.isEmpty())
            continue;
        EXPECT_EQ(suite.pdfPages(pdf), 1);
        // At least one, because the check is that a picture is there and not how the suite splits
        // it up.
        EXPECT_GE(suite.pdfImages(pdf), 1); // the curve picture
        const QString text = suite.pdfText(pdf);
        EXPECT_TRUE(text.contains("B2")) << text.toStdString();
        EXPECT_TRUE(text.contains("2.5")) << text.toStdString();
    }
}

// The demonstration workbook filled with a specimen's results, with a sum of
// its value column added by the author: LibreOffice sums the results as
// numbers, shows each with the decimals it was given, and keeps the batch
// number's leading zeros.
TEST_F(OfficeReport, LibreOfficeSumsTheResultsOfTheDemonstrationWorkbook)
{
    ASSERT_FALSE(WriteDemoOfficeTemplates(install.path("Report")).isEmpty());
    const QString demo = inReport("拉伸报告.xlsx");
    {
        // Changes the template as its author might. The formula goes in before the first row's end
        // tag and so becomes that row's last cell; D1 lies outside B3:B18 and does not add itself
        // up.
        ZipArchive zip = ZipArchive::readFile(demo);
        QString sheet = QString::fromUtf8(zip.read("xl/worksheets/sheet1.xml"));
        const qsizetype rowEnd = sheet.indexOf("</row>");
        ASSERT_GT(rowEnd, 0);
        sheet.insert(rowEnd, R"(<c r="D1"><f>SUM(B3:B18)</f></c>)");
        zip.write("xl/worksheets/sheet1.xml", sheet.toUtf8());
        zip.saveFile(demo);
    }
    openTension(1);
    // The values are chosen for their form. "0012", "1e5", the date and ".5" are not plain
    // decimals and must stay text, while "479.40" and "25.0" become numbers that still have to
    // show their last zero.
    const std::pair<const char *, const char *> values[] = {{"批号", "0012"},
                                                            {"编号", "B4-01"},
                                                            {"材质", "Q235"},
                                                            {"规格", "1e5"},
                                                            {"试验日期", "2026-12-14"},
                                                            {"面积", "78.54"},
                                                            {"原始标距", "50"},
                                                            {"最大力", "37.65"},
                                                            {"抗拉强度", "479.40"},
                                                            {"下屈服强度", "300"},
                                                            {"规定非比例延伸强度", "290.5"},
                                                            {"断后伸长率", "25.0"},
                                                            {"断面收缩率", ".5"},
                                                            {"弹性模量", "206000"}};
    RecordSet &set = *module.testADOQuery;
    set.Edit();
    for (const auto &[column, value] : values)
        set.FieldByName(QString::fromUtf8(column)).SetAsString(QString::fromUtf8(value));
    set.Post();
    choose(0, "拉伸报告.xlsx", false);
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    const QString workbook = onlyOutput();
    ASSERT_FALSE(workbook.isEmpty());

    OfficeSuiteRun suite;
    // 44 and 34 are the character codes of the comma and the double quote. The reading below
    // splits at the one, removes the other and expects UTF-8.
    const QString csv = suite.convert({workbook}, "csv:Text - txt - csv (StarCalc):44,34,76").value(0);
    ASSERT_FALSE(csv.isEmpty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> shown; // by the title in column A
    // Starts at -1, so a sheet without a result in column D cannot be taken for a sum of 0.
    double sum = -1;
    // Splitting at every comma is enough, as none of the values compared below contains one.
    // Column A is the key, column B the value as displayed, and column D holds the sum.
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        QStringList cells = line.trimmed().split(',');
        for (QString &cell : cells)
            cell.remove('"');
        if (cells.size() >= 4 && !cells[3].isEmpty())
            sum = cells[3].toDouble();
        if (cells.size() >= 2)
            shown.insert(cells[0], cells[1]);
    }
    // 78.54 + 50 + 37.65 + 479.40 + 300 + 290.5 + 25.0 + 206000; texts count nothing.
    EXPECT_NEAR(sum, 207261.09, 1e-6);
    // These are the displayed texts, so "479.40" proves that the cell has a format with two
    // decimals and not just the right number.
    const std::pair<const char *, const char *> expected[] = {
        {"批号", "0012"},   {"编号", "B4-01"},      {"规格", "1e5"},      {"抗拉强度", "479.40"},
        {"原始标距", "50"}, {"断后伸长率", "25.0"}, {"断面收缩率", ".5"}, {"弹性模量", "206000"}};
    for (const auto &[title, text] : expected)
        EXPECT_EQ(shown.value(QString::fromUtf8(title)), QString::fromUtf8(text)) << title;
}

// The demonstration workbooks as LibreOffice shows them: no label and no date
// is cut at the next column's edge (the PDF holds only the glyphs shown).
TEST_F(OfficeReport, LibreOfficeShowsTheDemonstrationLabelsAndDatesWhole)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(WriteDemoOfficeTemplates(install.path("Report")).size(), 4);
    openTension(3);
    RecordSet &set = *module.testADOQuery;
    for (int r = 1; r <= 3; ++r) {
        set.SetRecNo(r);
        set.Edit();
        // A full date and long values fill their columns, so one that is too narrow would cut
        // them.
        set.FieldByName("试验日期").SetAsString("2026-12-15");
        set.FieldByName("规定非比例延伸强度").SetAsString("290.5");
        set.FieldByName("弹性模量").SetAsString("206000.00");
        set.Post();
    }
    set.First();
    choose(0, "拉伸报告.xlsx", false);
    window->PrintBtnClick();
    ASSERT_EQ(outputs().size(), 1);
    // Taken while this is the only file. Later the batch report is found by 成批 in its name, since
    // both reports are workbooks.
    const QString single = install.path("Report/Output/" + outputs().value(0));
    choose(0, "拉伸成批报告.xlsx", true);
    window->PrintBtnClick();
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(outputs().size(), 2);
    const QString batch = install.path("Report/Output/" + outputs().filter("成批").value(0));

    OfficeSuiteRun suite;
    const QStringList pdfs = suite.convert({single, batch}, "pdf");
    // The single report shows one record and the batch three, so each date and each modulus must
    // be found once or three times. A text cut at the column's edge would lower the count.
    const int records[] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(pdfs[i].toStdString());
        if (pdfs[i].isEmpty())
            continue;
        const QString text = suite.pdfText(pdfs[i]);
        EXPECT_TRUE(text.contains("规定非比例延伸强度")) << text.toStdString();
        EXPECT_EQ(text.count("2026-12-15"), records[i]) << text.toStdString();
        EXPECT_EQ(text.count("206000.00"), records[i]) << text.toStdString();
    }
}

// curve.bmp of another test lies in the installation folder and this output's
// picture cannot be written (a picture size of 0, as the settings dialog
// lets it be entered): no output carries the old picture, and the operator
// is told. When the picture is written, the output carries it, not the old one.
TEST_F(OfficeReport, ACurvePictureThatCannotBeWrittenNeverLeavesTheOldOneInTheReport)
{
    openTension(2);
    // Places for single and batch reports alike.
    excelTemplate("pic.xlsx",
                  ExcelNames + QStringLiteral(R"(<definedName name="批号1">Sheet1!$A$1</definedName>)"
                                              R"(<definedName name="曲线">Sheet1!$B$6</definedName>)"));
    wordTemplate("pic.docx", {"%批号% %批号1%", "%曲线%"});
    report.OfficePrintCurve = true;
    const QString bmp = install.path("curve.bmp");
    struct Case
    {
        int filter;
        const char *file;
        bool batch;
        const char *media;
    };
    // Both kinds of file with both kinds of report. The last entry is the path under which the
    // picture is stored inside the package.
    const Case cases[] = {{0, "pic.xlsx", false, "xl/media/image1.png"},
                          {0, "pic.xlsx", true, "xl/media/image1.png"},
                          {1, "pic.docx", false, "word/media/image1.png"},
                          {1, "pic.docx", true, "word/media/image1.png"}};
    for (const Case &c : cases) {
        // Width 0 makes the picture fail and 320 lets it succeed, so each template is printed both
        // ways.
        for (const int width : {0, 320}) {
            SCOPED_TRACE(std::string(c.file) + (c.batch ? " batch " : " single ") + std::to_string(width));
            for (const QString &file : outputs())
                ASSERT_TRUE(QFile::remove(install.path("Report/Output/" + file)));
            // The old picture measures 50 x 40 and the new one 320 x 260, so the size alone tells
            // which of them a report carries.
            QImage old(50, 40, QImage::Format_RGB32);
            old.fill(Qt::blue);
            ASSERT_TRUE(old.save(bmp, "BMP"));
            report.Width = width;
            messages.shown.clear();
            choose(c.filter, c.file, c.batch);
            window->PrintBtnClick();
            const QString out = onlyOutput();
            ASSERT_FALSE(out.isEmpty());
            if (width == 0) {
                // The report is still written, without a picture, and the old curve.bmp is gone as
                // well, so a later output cannot pick it up.
                EXPECT_FALSE(hasPart(out, c.media));
                EXPECT_FALSE(QFile::exists(bmp));
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_EQ(messages.shown[0].text,
                          "曲线图片" + QDir::toNativeSeparators(bmp) + "未能写入,报表中将没有曲线!");
                EXPECT_EQ(messages.shown[0].caption, "警告");
                EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
            } else {
                EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
                // The picture is stored as PNG and not as the BMP it was drawn to, so its size is
                // compared and not its bytes.
                EXPECT_EQ(QImage::fromData(part(out, c.media)).size(), QSize(320, 260));
            }
        }
    }
}
