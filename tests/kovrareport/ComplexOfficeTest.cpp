#include "kovrareport/ComplexOffice.h"
#include "kovratest/office/DemoComplexTemplates.h"
#include "kovratest/office/DemoOfficeTemplates.h"
#include "platform/Gbk.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeLauncher.h"
#include "platform/OfficeSuiteCheck.h"
#include "platform/OfficeXlsx.h"
#include "tests/kovrareport/ReportTestSupport.h"
#include "tests/platform/OfficeTestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>

using namespace kovrareport;
using namespace office_test;

namespace {

QByteArray shortCurve(int n, float peak)
{
    return makeCurve(n, [=](int i) {
        const float f = float(i) / float(n - 1);
        return std::array<float, 4>{peak * f, 2 * f, 3 * f, 10 * f};
    });
}

// The single file the output folder holds after one output.
QStringList outputs(const ReportInstall &install)
{
    return QDir(install.path("Temple/Output")).entryList(QDir::Files, QDir::Name);
}

int count(const QString &text, const QString &what)
{
    return int(text.count(what));
}

} // namespace

TEST(ComplexOffice, ReadmeInGbkWithCrLf)
{
    const QByteArray readme =
        ComplexReadmeBytes(QStringLiteral("人造板性能试验"), QStringLiteral("ID11"), {"批号", "编号"});
    const QByteArray expected =
        toGbk(QStringLiteral("人造板性能试验\r\n\r\n当前试验在Office中的定义名称：ID11\r\n\r\n"
                             "比如您可以将当前试验的第一条数据的批号定义为：ID11批号1，以此类推。\r\n\r\n"
                             "===========================================\r\n\r\n批号\r\n编号\r\n"));
    EXPECT_EQ(readme, expected);
    // No type chosen: the first line and the id are empty.
    EXPECT_TRUE(ComplexReadmeBytes({}, {}, {})
                    .startsWith(toGbk(QStringLiteral("\r\n\r\n当前试验在Office中的定义名称：\r\n"))));
}

TEST(ComplexOffice, ColumnLettersMajorUnitsAndOutputNames)
{
    const std::pair<int, std::pair<const char *, const char *>> letters[] = {
        {1, {"A", "B"}}, {2, {"C", "D"}}, {13, {"Y", "Z"}}, {14, {"AA", "AB"}}, {25, {"AW", "AX"}}};
    for (const auto &[k, pair] : letters)
        EXPECT_EQ(SeriesColumnLetters(k), std::make_pair(QString(pair.first), QString(pair.second))) << k;
    EXPECT_DOUBLE_EQ(*OfficeMajorUnit(500), 100);
    EXPECT_DOUBLE_EQ(*OfficeMajorUnit(12.37), 2.4);
    EXPECT_DOUBLE_EQ(*OfficeMajorUnit(0.5), 0.1);
    EXPECT_FALSE(OfficeMajorUnit(0.4).has_value());
    EXPECT_FALSE(OfficeMajorUnit(0).has_value());

    QTemporaryDir dir;
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 5, 7));
    EXPECT_EQ(ComplexOutputPath(dir.path(), "/t/报告.xltx", false, at),
              dir.filePath("报告_20261213-090507.xlsx"));
    writeFileBytes(dir.filePath("报告_20261213-090507.docx"), "x");
    EXPECT_EQ(ComplexOutputPath(dir.path(), "/t/报告.dotx", true, at),
              dir.filePath("报告_20261213-090507-2.docx"));
    EXPECT_EQ(OfficePaletteColour(32), 0x0000FFu);
    EXPECT_EQ(OfficePaletteColour(25), 0x000080u);
    EXPECT_EQ(OfficePaletteColour(57), 0x000000u);
}

TEST(ComplexOffice, ChartPartReadsItsColumnsWithColoursTitlesAndUnits)
{
    OfficeCurveChart chart;
    chart.dataSheet = "Sheet2";
    chart.curveType = 1;
    chart.xMax = 12.37;
    chart.yMax = 0.4;
    chart.curves = {{"3", 3, {0, 1}, {0, 5}}, {"7", 9, {0, 1, 2}, {0, 4, 8}}};
    const QString xml = QString::fromUtf8(OfficeCurveChartXml(chart));
    EXPECT_TRUE(xml.contains("<c:f>Sheet2!$A$1:$A$2</c:f>"));
    EXPECT_TRUE(xml.contains("<c:f>Sheet2!$B$1:$B$2</c:f>"));
    EXPECT_TRUE(xml.contains("<c:f>Sheet2!$C$1:$C$3</c:f>"));
    EXPECT_TRUE(xml.contains("<c:f>Sheet2!$D$1:$D$3</c:f>"));
    EXPECT_TRUE(xml.contains("<c:v>7</c:v>"));
    EXPECT_TRUE(xml.contains(R"(<a:ln w="9525"><a:solidFill><a:srgbClr val="FF0000"/>)"));
    EXPECT_TRUE(xml.contains(R"(<a:ln w="25400"><a:solidFill><a:srgbClr val="800000"/>)"));
    EXPECT_TRUE(xml.contains(R"(<c:scatterStyle val="smoothMarker"/>)"));
    EXPECT_TRUE(xml.contains(R"(<c:symbol val="none"/>)"));
    for (const char *title : {"试验力-变形曲线", "变形(mm)", "试验力(kN)"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(title))) << title;
    EXPECT_EQ(count(xml, R"(sz="1000")"), 9); // three titles (two each), two axes, the chart
    EXPECT_TRUE(xml.contains(R"(<c:max val="12.37"/>)"));
    EXPECT_EQ(count(xml, "<c:majorUnit"), 1); // the Y axis below 0.5 keeps its automatic unit
    EXPECT_TRUE(xml.contains(R"(<c:majorUnit val="2.4000000000000004"/>)") ||
                xml.contains(R"(<c:majorUnit val="2.4"/>)"));
    EXPECT_FALSE(xml.contains("numCache"));
    EXPECT_FALSE(xml.contains("externalData"));
    EXPECT_FALSE(xml.contains("majorGridlines"));

    // Another curve type index: no titles, the axes still set.
    chart.curveType = 7;
    const QString untitled = QString::fromUtf8(OfficeCurveChartXml(chart));
    EXPECT_FALSE(untitled.contains("<c:title>"));
    EXPECT_EQ(count(untitled, "<c:valAx>"), 2);

    const QString sheet = QString::fromUtf8(CurveDataSheetXml(chart.curves));
    EXPECT_TRUE(sheet.contains(R"(<row r="3"><c r="C3"><v>2</v></c><c r="D3"><v>8</v></c></row>)"));
    EXPECT_TRUE(sheet.contains(R"(<row r="1"><c r="A1"><v>0</v></c><c r="B1"><v>0</v></c><c r="C1">)"));
}

TEST(ComplexOffice, DataSheetWrittenInPiecesAndDeflatedAsItGoes)
{
    const QByteArray head =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
    EXPECT_EQ(CurveDataSheetXml({}), head + "<sheetData/></worksheet>\n");
    // Single precision where that is exact (2.5, 1e-05f), the double otherwise (0.1).
    const std::vector<OfficeCurve> small = {{"1", 1, {0.1, 2.5}, {-3, double(1e-5f)}}, {"2", 2, {7}, {1e21}}};
    EXPECT_EQ(CurveDataSheetXml(small),
              head + R"(<sheetData><row r="1"><c r="A1"><v>0.1</v></c><c r="B1"><v>-3</v></c>)"
                     R"(<c r="C1"><v>7</v></c><c r="D1"><v>1e+21</v></c></row>)"
                     R"(<row r="2"><c r="A2"><v>2.5</v></c><c r="B2"><v>1e-05</v></c></row>)"
                     "</sheetData></worksheet>\n");

    // Many pieces: the deflated part inflates to the same sheet.
    std::vector<OfficeCurve> curves(14);
    for (size_t k = 0; k < curves.size(); ++k) {
        curves[k].name = QString::number(k + 1);
        for (int i = 0; i < 3000 + 500 * int(k); ++i) {
            curves[k].xs.push_back(i * 0.01 + double(k));
            curves[k].ys.push_back(std::sin(i * 0.001) * 1000 / double(k + 1));
        }
    }
    const QByteArray sheet = CurveDataSheetXml(curves);
    EXPECT_EQ(sheet.count("<row "), 3000 + 500 * 13);
    EXPECT_TRUE(sheet.contains(R"(<c r="AA1"><v>13</v></c>)")); // curve 14's X column
    EXPECT_TRUE(sheet.endsWith(R"(</v></c></row></sheetData></worksheet>)"
                               "\n"));
    ZipArchive zip;
    zip.writeStreamed(QStringLiteral("sheet.xml"), CurveDataSheetStream(curves), CurveDataSheetLevel);
    EXPECT_EQ(ZipArchive::fromBytes(zip.toBytes(), QStringLiteral("sheet")).read(QStringLiteral("sheet.xml")),
              sheet);
}

class ComplexOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(install.path("Temple"));
        install.addSpecimen("Tension", "A", "1", shortCurve(5, 30), {{"材质", "Q235"}});
        install.addSpecimen("Compress", "B", "2", shortCurve(4, 80));
        install.addSpecimen("Tension", "C", "3", QByteArray());
        install.addSpecimen("Tension", "D", "4", shortCurve(6, 20));
        window = std::make_unique<ReportWindow>();
        ReportWindow &w = *window;
        w.addByValue(0, "批号", "A");
        w.addByValue(1, "批号", "B");
        w.addByValue(0, "批号", "C");
        w.addByValue(0, "批号", "D");
        ASSERT_EQ(w->InfoCheckListBox->count(), 4);
        w->CurveLeft = 5;
        w->CurveTop = 6;
        w->CurveWidth = 300;
        w->CurveHeight = 200;
        w->askTemplateFile = [this](const QString &, const QString &, const QString &start) {
            offered = start;
            return chosen;
        };
    }

    QString writeWorkbook(const QString &name, const QString &names, const QString &cells = "<sheetData/>")
    {
        WorkbookLayout layout;
        layout.sheets = {{"封面"}, {"Sheet1", cells}};
        layout.definedNames = names;
        layout.workbookExtra = R"(<bookViews><workbookView activeTab="1"/></bookViews>)";
        const QString path = install.path("Temple/" + name);
        writeZip(path, workbookParts(layout));
        return path;
    }

    ReportInstall install;
    std::unique_ptr<ReportWindow> window;
    RecordingDocumentLauncher launcher;
    QString chosen, offered;
};

TEST_F(ComplexOutputTest, ExcelNumbersPerTypeWritesTickedOnlyAndDrawsTheChart)
{
    ReportWindow &w = *window;
    w->InfoCheckListBox->item(3)->setCheckState(Qt::Unchecked); // D stays out
    QString names;
    for (const char *n :
         {"ID1批号1", "ID2批号1", "ID1批号2", "ID1批号3", "ID1材质1", "ID1curve1", "ID1analysis1"})
        names += QStringLiteral(R"(<definedName name="%1">Sheet1!$B$%2</definedName>)")
                     .arg(QString::fromUtf8(n))
                     .arg(names.count("<definedName") + 1);
    names +=
        R"(<definedName name="曲线">Sheet1!$C$20</definedName><definedName name="x" localSheetId="0">封面!$A$1</definedName>)";
    chosen = writeWorkbook("报告.xlsx", names);
    const QByteArray templateBytes = fileBytes(chosen);
    w->ExcelSpeedBtnClick();
    EXPECT_EQ(offered, install.path("Temple/"));
    EXPECT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(outputs(install).size(), 1);
    const QString out = install.path("Temple/Output/" + outputs(install)[0]);
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("报告_"));
    EXPECT_EQ(launcher.opened, QStringList{out});
    EXPECT_EQ(fileBytes(chosen), templateBytes);
    EXPECT_EQ(externalZipCheck(out).value_or(true), true);

    XlsxDocument report = XlsxDocument::open(out);
    // The copy holds the active sheet alone, with its names, and the data sheet.
    ASSERT_EQ(report.worksheetCount(), 2);
    EXPECT_EQ(report.worksheetName(0), "Sheet1");
    EXPECT_EQ(report.worksheetName(1), "Sheet2");
    auto text = [&](const char *name) {
        const auto cell = report.namedCell(0, QString::fromUtf8(name));
        return cell ? report.cell(0, *cell).text : QStringLiteral("<no name>");
    };
    EXPECT_EQ(text("ID1批号1"), "A");
    EXPECT_EQ(text("ID2批号1"), "B");
    EXPECT_EQ(text("ID1批号2"), "C");
    EXPECT_EQ(text("ID1批号3"), ""); // D is not ticked
    EXPECT_EQ(text("ID1材质1"), "Q235");
    EXPECT_TRUE(text("ID1curve1").startsWith(QStringLiteral("数据量：5")));
    EXPECT_EQ(text("ID1analysis1"), "");
    EXPECT_FALSE(partText(out, "xl/workbook.xml").contains("封面"));

    // The chart: C (no curve) takes no series; B becomes series 2 in C and D.
    const QString chart = partText(out, "xl/charts/chart1.xml");
    EXPECT_TRUE(chart.contains("<c:f>Sheet2!$A$1:$A$5</c:f>"));
    EXPECT_TRUE(chart.contains("<c:f>Sheet2!$D$1:$D$4</c:f>"));
    EXPECT_EQ(count(chart, "<c:ser>"), 2);
    EXPECT_TRUE(chart.contains(R"(<c:v>2</c:v>)")); // named by its specimen number
    EXPECT_TRUE(
        chart.contains(R"(<a:ln w="25400"><a:solidFill><a:srgbClr val="0000FF"/>)")); // place 1: index 5
    EXPECT_TRUE(chart.contains(R"(<c:max val="10"/>)"));                              // time 10 gives 10
    EXPECT_TRUE(chart.contains(R"(<c:majorUnit val="2"/>)"));
    EXPECT_TRUE(chart.contains(QStringLiteral("试验力-时间曲线")));
    const QString drawing = partText(out, "xl/drawings/drawing1.xml");
    EXPECT_TRUE(drawing.contains("<xdr:col>2</xdr:col><xdr:colOff>63500</xdr:colOff><xdr:row>19</xdr:row>"
                                 "<xdr:rowOff>76200</xdr:rowOff>"));
    EXPECT_TRUE(drawing.contains(R"(<xdr:ext cx="3810000" cy="2540000"/>)"));
    EXPECT_EQ(report.cell(1, CellRef{4, 4}).text, "80");
    EXPECT_EQ(report.cell(1, CellRef{5, 1}).text, "10");
    EXPECT_EQ(report.cell(1, CellRef{5, 3}).text, "");

    // A second output right after numbers them the same way, into a new file.
    launcher.opened.clear();
    w->ExcelSpeedBtnClick();
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_NE(launcher.opened[0], out);
    XlsxDocument again = XlsxDocument::open(launcher.opened[0]);
    EXPECT_EQ(again.cell(0, *again.namedCell(0, "ID1批号2")).text, "C");
}

// The specimen columns are text: a batch number keeps its leading zeros and a
// long digit string stays whole, both as text cells.
TEST_F(ComplexOutputTest, ExcelKeepsTextColumnsAsText)
{
    ReportWindow &w = *window;
    install.addSpecimen("Tension", "0012", "98765432109876543210", shortCurve(5, 30));
    w.addByValue(0, "批号", "0012");
    for (int i = 0; i < w->InfoCheckListBox->count(); ++i)
        w->InfoCheckListBox->item(i)->setCheckState(i == w->InfoCheckListBox->count() - 1 ? Qt::Checked
                                                                                          : Qt::Unchecked);
    chosen = writeWorkbook("文本.xlsx", R"(<definedName name="ID1批号1">Sheet1!$B$1</definedName>)"
                                        R"(<definedName name="ID1编号1">Sheet1!$B$2</definedName>)");
    w->ExcelSpeedBtnClick();
    ASSERT_EQ(launcher.opened.size(), 1);
    XlsxDocument report = XlsxDocument::open(launcher.opened[0]);
    const std::pair<const char *, const char *> expected[] = {{"ID1批号1", "0012"},
                                                              {"ID1编号1", "98765432109876543210"}};
    for (const auto &[name, text] : expected) {
        const XlsxDocument::CellContent content =
            report.cell(0, *report.namedCell(0, QString::fromUtf8(name)));
        EXPECT_EQ(content.text, QString::fromUtf8(text)) << name;
        EXPECT_FALSE(content.number) << name;
    }
}

TEST_F(ComplexOutputTest, ExcelOverLongCurveIsLeftOutAndFailuresSaySo)
{
    ReportWindow &w = *window;
    w.addByValue(0, "批号", "A"); // already chosen
    // A curve longer than a cell holds.
    install.addSpecimen("Tension", "L", "9", shortCurve(2000, 5));
    w.addByValue(0, "批号", "L");
    for (int i = 0; i < 4; ++i)
        w->InfoCheckListBox->item(i)->setCheckState(Qt::Unchecked);
    w->PrintCurveCheckBox->setChecked(false);
    chosen = writeWorkbook("长.xltx", R"(<definedName name="ID1curve1">Sheet1!$A$1</definedName>
        <definedName name="ID1批号1">Sheet1!$A$2</definedName>)");
    w->ExcelSpeedBtnClick();
    ASSERT_EQ(launcher.opened.size(), 1);
    XlsxDocument report = XlsxDocument::open(launcher.opened[0]);
    EXPECT_EQ(report.cell(0, CellRef{1, 1}).text, "");
    EXPECT_EQ(report.cell(0, CellRef{2, 1}).text, "L");
    EXPECT_FALSE(partText(launcher.opened[0], "[Content_Types].xml").contains("chart"));

    struct Case
    {
        const char *file;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"old.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'), nullptr},
        {"text.xlsx", QByteArray("名称,数值\r\n"), "不是有效的Office文件(不是zip压缩包)"},
    };
    for (const Case &c : cases) {
        w.messages.shown.clear();
        const int before = outputs(install).size();
        chosen = install.path(QStringLiteral("Temple/") + c.file);
        writeFileBytes(chosen, c.bytes);
        w->ExcelSpeedBtnClick();
        ASSERT_EQ(w.messages.shown.size(), 1u) << c.file;
        EXPECT_EQ(w.messages.shown[0].caption, "警告");
        if (c.message)
            EXPECT_EQ(w.messages.shown[0].text,
                      QStringLiteral("文件“%1”").arg(chosen) + QString::fromUtf8(c.message));
        else
            EXPECT_NE(w.messages.shown[0].text, QStringLiteral("请确认已经正确安装Microsoft Excel!"));
        EXPECT_FALSE(w->ProgressBar1->isVisible());
        EXPECT_EQ(outputs(install).size(), before) << c.file;
    }
    // The output cannot be opened for the operator.
    w.messages.shown.clear();
    launcher.result = false;
    chosen = writeWorkbook("ok.xlsx", {});
    w->ExcelSpeedBtnClick();
    ASSERT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(w.messages.texts(), QStringList{NoViewerText(launcher.opened.last())});
    EXPECT_EQ(w.messages.shown.at(0).caption, "提示信息"); // written: a note
    EXPECT_EQ(w.messages.shown.at(0).icon, MsgIcon::Information);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    launcher.result = true;
    // Cancelled: nothing at all.
    w.messages.shown.clear();
    chosen.clear();
    w->ExcelSpeedBtnClick();
    EXPECT_TRUE(w.messages.shown.empty());
}

// A template beyond what is read is refused with a message that names it, and
// an allocation failure anywhere in the output is said and ends only the output.
TEST_F(ComplexOutputTest, ARefusedTemplateOrExhaustedMemoryIsSaidAndEndsOnlyTheOutput)
{
    ReportWindow &w = *window;
    chosen = writeWorkbook("rows.xlsx", {},
                           "<sheetData>" + QStringLiteral("<row/>").repeated(XmlDocument::MaxNodes + 1) +
                               "</sheetData>");
    w->ExcelSpeedBtnClick();
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_TRUE(w.messages.shown[0].text.contains(chosen)) << w.messages.shown[0].text.toStdString();
    EXPECT_TRUE(w.messages.shown[0].text.contains(QStringLiteral("元素过多")));
    EXPECT_TRUE(outputs(install).isEmpty());

    launcher.outOfMemory = true;
    w.messages.shown.clear();
    chosen = writeWorkbook("ok.xlsx", {});
    w->ExcelSpeedBtnClick();
    EXPECT_EQ(w.messages.texts(), QStringList{"内存不够!"});
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    w.messages.shown.clear();
    chosen = install.path("Temple/ok.docx");
    writeZip(chosen, documentParts(para({"x"})));
    w->WordSpeedBtnClick();
    EXPECT_EQ(w.messages.texts(), QStringList{"内存不够!"});
    EXPECT_FALSE(w->ProgressBar1->isVisible());
}

TEST_F(ComplexOutputTest, WordFillsPlaceholdersByTheirMarksAndPlacesTheChartAtTheMark)
{
    ReportWindow &w = *window;
    const QString body = para({"批号%ID1批号1%", "-%ID2批号1% %ID1批号2%"}) + para({"值 %ID1批号1%x"}) +
                         para({"编号 %ID1编号3%"}) + para({"曲线图", "%曲线%"}) + para({"伸长率(%) 保持"});
    chosen = install.path("Temple/报告.docx");
    writeZip(chosen, documentParts(body));
    w->WordSpeedBtnClick();
    EXPECT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 1);
    const QString out = launcher.opened[0];
    EXPECT_TRUE(out.endsWith(".docx"));
    DocxDocument doc = DocxDocument::open(out);
    const QStringList paragraphs = doc.paragraphTexts();
    // A placeholder is found by its marks wherever it stands, beside a
    // Chinese character or a letter too; the clean-up takes only those left.
    EXPECT_EQ(paragraphs.at(0), "批号A-B C");
    EXPECT_EQ(paragraphs.at(1), "值 Ax");
    EXPECT_EQ(paragraphs.at(2), "编号 4");
    EXPECT_EQ(paragraphs.at(3), "曲线图"); // the mark beside 图 is found too
    EXPECT_EQ(paragraphs.at(4), "伸长率(%) 保持");
    const QString document = partText(out, "word/document.xml");
    // The chart floats behind the text in the mark's paragraph.
    const qsizetype chartAt = document.indexOf("<c:chart ");
    ASSERT_GT(chartAt, 0);
    EXPECT_GT(chartAt, document.indexOf("编号 "));
    EXPECT_LT(chartAt, document.indexOf("伸长率"));
    EXPECT_TRUE(document.contains(R"(behindDoc="1")"));
    EXPECT_TRUE(document.contains("<wp:wrapNone/>"));
    EXPECT_TRUE(document.contains(R"(<wp:extent cx="3810000" cy="2540000"/>)"));
    EXPECT_TRUE(document.contains("<wp:posOffset>63500</wp:posOffset>"));
    const QString chart = partText(out, "word/charts/chart1.xml");
    EXPECT_TRUE(chart.contains("<c:f>Sheet1!$A$1:$A$5</c:f>"));
    EXPECT_TRUE(chart.contains("numCache"));
    EXPECT_TRUE(chart.contains(R"(<c:externalData r:id="rId1">)"));
    EXPECT_EQ(count(chart, R"(sz="1600")"), 9);
    EXPECT_EQ(count(chart, "<c:ser>"), 3);
    // The embedded workbook holds the points on its sheet "Sheet1".
    const QByteArray embedded = part(out, "word/embeddings/Microsoft_Excel_Worksheet1.xlsx");
    ASSERT_FALSE(embedded.isEmpty());
    QTemporaryDir dir;
    writeFileBytes(dir.filePath("e.xlsx"), embedded);
    XlsxDocument data = XlsxDocument::open(dir.filePath("e.xlsx"));
    ASSERT_EQ(data.worksheetCount(), 1);
    EXPECT_EQ(data.worksheetName(0), "Sheet1");
    EXPECT_EQ(data.cell(0, CellRef{4, 4}).text, "80");
    EXPECT_EQ(externalZipCheck(out).value_or(true), true);
}

// The demonstration folder's templates in Temple are filled by KovraReport as
// they stand: each ticked tension specimen's values under its own number,
// the chart at "曲线" of the workbook and at the mark of the document.
TEST_F(ComplexOutputTest, DemonstrationTemplatesTakeTheTickedSpecimensAndTheChart)
{
    ReportWindow &w = *window;
    const QString temple = install.path("Temple");
    EXPECT_EQ(WriteDemoComplexTemplates(temple),
              (QStringList{temple + "/拉伸对比报告.xlsx", temple + "/拉伸对比报告.docx"}));
    const QStringList tensionColumns = SpecimenColumns(1);
    for (const QString &column : DemoOfficeColumns())
        EXPECT_TRUE(tensionColumns.contains(column)) << column.toStdString();

    // Ticked: tension A, compression B, tension C and D, so A, C and D are
    // tension specimens 1, 2 and 3.
    chosen = temple + "/拉伸对比报告.xlsx";
    w->ExcelSpeedBtnClick();
    chosen = temple + "/拉伸对比报告.docx";
    w->WordSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 2);

    XlsxDocument book = XlsxDocument::open(launcher.opened[0]);
    const std::pair<const char *, const char *> cells[] = {
        {"ID1批号1", "A"}, {"ID1批号2", "C"}, {"ID1批号3", "D"}, {"ID1编号3", "4"}, {"ID1材质1", "Q235"}};
    for (const auto &[name, text] : cells) {
        const auto cell = book.namedCell(0, QString::fromUtf8(name));
        ASSERT_TRUE(cell.has_value()) << name;
        EXPECT_EQ(book.cell(0, *cell).text, QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(book.cell(0, CellRef{3, 4}).text, "试样3");
    const CellRef curve = *book.namedCell(0, "曲线");
    EXPECT_TRUE(partText(launcher.opened[0], "xl/drawings/drawing1.xml")
                    .contains(QStringLiteral(
                                  "<xdr:col>0</xdr:col><xdr:colOff>63500</xdr:colOff><xdr:row>%1</xdr:row>")
                                  .arg(curve.row - 1)));

    DocxDocument document = DocxDocument::open(launcher.opened[1]);
    const QStringList paragraphs = document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains("批号：A / C / D")) << paragraphs.join('|').toStdString();
    EXPECT_TRUE(paragraphs.contains("材质：Q235 /  / "));
    EXPECT_EQ(paragraphs.last(), ""); // the chart's mark, taken by the chart
    EXPECT_TRUE(partText(launcher.opened[1], "word/document.xml").contains("<c:chart "));
}

// The demonstration folder's settings give KovraReport's office chart a size
// whose title, axes and legend can be read; the program's own default stays.
TEST(ComplexOfficeDemo, TheDemonstrationFolderGivesTheChartAReadableSize)
{
    ReportInstall install; // no settings file: 200 x 100 (KovraReportStart)
    QProcess script;
    script.start("bash", {QStringLiteral(QT_TESTCASE_SOURCEDIR) + "/../scripts/make-demo.sh", install.root});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    EXPECT_TRUE(fileBytes(install.path("KovraTest.ini"))
                    .contains("\r\n[ComplexReport]\r\nCurveWidth=425\r\nCurveHeight=255\r\n"));
    ReportWindow w;
    EXPECT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    EXPECT_EQ(w->CurveWidth, 425);
    EXPECT_EQ(w->CurveHeight, 255);
    EXPECT_EQ(w->CurveLeft, 0);
}

// The demonstration workbook as LibreOffice shows it: no label and no date is
// cut at the next column's edge (the PDF holds only the glyphs shown).
TEST(ComplexOfficeDemo, LibreOfficeShowsTheDemonstrationLabelsAndDatesWhole)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ReportInstall install;
    const QString temple = install.path("Temple");
    ASSERT_TRUE(QDir().mkpath(temple));
    ASSERT_EQ(WriteDemoComplexTemplates(temple).size(), 2);
    for (int n = 1; n <= DemoComplexSpecimens; ++n)
        install.addSpecimen("Tension", "T", QString::number(n), shortCurve(5, 30),
                            {{"试验日期", "2026-12-15"}, {"规定非比例延伸强度", "290.5"}});
    RecordingDocumentLauncher launcher;
    ReportWindow w;
    w.addByValue(0, "批号", "T");
    ASSERT_EQ(w->InfoCheckListBox->count(), DemoComplexSpecimens);
    w->askTemplateFile = [&](const QString &, const QString &, const QString &) {
        return temple + "/拉伸对比报告.xlsx";
    };
    w->ExcelSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 1);

    OfficeSuiteRun suite;
    const QString pdf = suite.convert(launcher.opened, "pdf").value(0);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = suite.pdfText(pdf);
    EXPECT_TRUE(text.contains("规定非比例延伸强度")) << text.toStdString();
    EXPECT_EQ(text.count("2026-12-15"), DemoComplexSpecimens) << text.toStdString();
}

TEST_F(ComplexOutputTest, WordWithoutTheMarkKeepsItsPlaceholdersAndHasNoChart)
{
    ReportWindow &w = *window;
    chosen = install.path("Temple/无曲线.dotx");
    writeZip(chosen, documentParts(para({"%ID1批号1% %ID1批号9%"}), true));
    w->WordSpeedBtnClick();
    ASSERT_EQ(launcher.opened.size(), 1);
    DocxDocument doc = DocxDocument::open(launcher.opened[0]);
    EXPECT_EQ(doc.paragraphTexts().at(0), "A %ID1批号9%");
    EXPECT_FALSE(partText(launcher.opened[0], "[Content_Types].xml").contains("chart"));
    // An old binary document is named as such.
    w.messages.shown.clear();
    chosen = install.path("Temple/old.doc");
    writeFileBytes(chosen, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'));
    w->WordSpeedBtnClick();
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_NE(w.messages.shown[0].text, QStringLiteral("请确认已经正确安装Microsoft Word！"));
    chosen = install.path("Temple/bad.docx");
    writeFileBytes(chosen, "not a zip");
    w.messages.shown.clear();
    w->WordSpeedBtnClick();
    EXPECT_EQ(w.messages.texts(),
              QStringList{QStringLiteral("文件“%1”不是有效的Office文件(不是zip压缩包)").arg(chosen)});
    EXPECT_EQ(outputs(install).size(), 1);
}

// A damaged template, a report that cannot be written and a database that
// fails each say so, in both outputs: no office program is installed here, so
// none is blamed.
TEST_F(ComplexOutputTest, DamagedTemplatesFailedWritesAndTheDatabaseSayWhatFailed)
{
    ReportWindow &w = *window;
    const QString workbook = writeWorkbook("好.xlsx", {});
    const QString document = install.path("Temple/好.docx");
    writeZip(document, documentParts(para({"%ID1批号1%"})));
    const QString outputFolder = install.path("Temple/Output");
    for (const bool word : {false, true}) {
        SCOPED_TRACE(word ? "Word" : "Excel");
        auto output = [&] {
            w.messages.shown.clear();
            if (word)
                w->WordSpeedBtnClick();
            else
                w->ExcelSpeedBtnClick();
            EXPECT_FALSE(w->ProgressBar1->isVisible());
            EXPECT_TRUE(launcher.opened.isEmpty());
            EXPECT_EQ(w.messages.shown.size(), 1u);
            EXPECT_EQ(w.messages.shown.at(0).caption, "警告");
            return w.messages.shown.empty() ? QString() : w.messages.shown[0].text;
        };
        const QString good = word ? document : workbook;
        // A template of 0 bytes, and one cut off halfway.
        chosen = install.path(word ? "Temple/零.docx" : "Temple/零.xlsx");
        writeFileBytes(chosen, QByteArray());
        EXPECT_EQ(output(), QStringLiteral("文件“%1”不是有效的Office文件(不是zip压缩包)").arg(chosen));
        chosen = install.path(word ? "Temple/半.docx" : "Temple/半.xlsx");
        const QByteArray whole = fileBytes(good);
        writeFileBytes(chosen, whole.left(whole.size() / 2));
        EXPECT_TRUE(output().startsWith(QStringLiteral("文件“%1”不是有效的Office文件(").arg(chosen)));

        // The report cannot be written: a file stands where its folder goes.
        chosen = good;
        QDir(outputFolder).removeRecursively();
        writeFileBytes(outputFolder, "x");
        const QString text = output();
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法写入文件“%1/").arg(outputFolder)))
            << text.toStdString();
        QFile::remove(outputFolder);

        // The database fails under the output.
        w->InfoCheckListBox->item(0)->setCheckState(Qt::Checked);
        kovrareport::MainDataModule->MainADOConnection->Close();
        EXPECT_EQ(output(), QStringLiteral("数据库访问错误,请确认数据库是否安装正确!"));
        const QString database = install.databasePath();
        ASSERT_TRUE(kovrareport::MainDataModule->ConnectMainADOConnection(database));
    }
}

TEST_F(ComplexOutputTest, ReadmeOfTheCurrentTypeIsWrittenAndOpened)
{
    ReportWindow &w = *window;
    w.chooseType(11); // springs
    w->MutiOutputMenu->trigger();
    const QString readme = install.path("Readme.txt");
    EXPECT_EQ(launcher.opened, QStringList{readme});
    QStringList columns = SpecimenColumns(101).mid(1);
    columns.removeAll("curve");
    columns.removeAll("analysis");
    EXPECT_EQ(fileBytes(readme), ComplexReadmeBytes("弹簧性能试验", "ID12", columns));
    EXPECT_TRUE(
        fileBytes(readme).startsWith(toGbk("弹簧性能试验\r\n\r\n当前试验在Office中的定义名称：ID12\r\n")));
    // Written, but no application of the desktop opens text files.
    launcher.result = false;
    w->MutiOutputMenuClick();
    EXPECT_EQ(w.messages.texts(), QStringList{NoViewerText(readme)});
    EXPECT_TRUE(w.messages.texts().value(0).contains("“.txt”"));
    EXPECT_EQ(w.messages.shown.at(0).caption, "提示信息");
    w.messages.shown.clear();
    launcher.result = true;
    // A file that cannot be written says so.
    QFile::remove(readme);
    QDir().mkpath(readme); // a folder in its place
    w->MutiOutputMenuClick();
    EXPECT_EQ(w.messages.texts(), QStringList{"写文件时出现错误"});
    EXPECT_EQ(w.messages.shown.at(0).caption, "错误");
}

// What KovraReport writes opens in a real office suite: LibreOffice turns the
// workbook (report sheet and data sheet) and the document into PDF, at one
// start, with the chosen specimens' values and the chart of their curves.
TEST_F(ComplexOutputTest, LibreOfficeOpensTheWorkbookAndTheDocumentWithTheChart)
{
    ReportWindow &w = *window;
    chosen = writeWorkbook("lo.xlsx", R"(<definedName name="ID1批号1">Sheet1!$B$1</definedName>)"
                                      R"(<definedName name="ID1材质1">Sheet1!$B$2</definedName>)"
                                      R"(<definedName name="曲线">Sheet1!$C$5</definedName>)");
    w->ExcelSpeedBtnClick();
    chosen = install.path("Temple/lo.docx");
    writeZip(chosen, documentParts(para({"材质 %ID1材质1%"}) + para({"%曲线%"})));
    w->WordSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 2);

    OfficeSuiteRun suite;
    const QStringList pdfs = suite.convert(launcher.opened, "pdf");
    const int pages[] = {2, 1}; // the report sheet and the data sheet; the document
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(launcher.opened[i].toStdString());
        if (pdfs[i].isEmpty())
            continue;
        EXPECT_EQ(suite.pdfPages(pdfs[i]), pages[i]);
        const QString text = suite.pdfText(pdfs[i]);
        EXPECT_TRUE(text.contains("Q235")) << text.toStdString();
        // pdftotext sets blanks around the dash of the chart's title.
        EXPECT_TRUE(QString(text).remove(' ').contains(QStringLiteral("试验力-时间曲线")))
            << text.toStdString();
    }
}

namespace {

// The words pdftotext -bbox finds on the pages, with their boxes in points.
struct PdfWord
{
    QString text;
    double xMin, yMin, xMax, yMax;
};

std::vector<PdfWord> pdfWords(OfficeSuiteRun &suite, const QString &pdf)
{
    const QString html = suite.poppler("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

} // namespace

// The chart of a Word report stands where its mark stood, not at the margin:
// a mark in the middle of a centred line puts the chart's left edge at the
// mark's character plus CurveLeft and its top at the mark's line plus
// CurveTop, as LibreOffice lays the page out.
TEST_F(ComplexOutputTest, WordChartStandsAtTheMarkOfACentredLine)
{
    ReportWindow &w = *window;
    chosen = install.path("Temple/居中.docx");
    writeZip(chosen,
             documentParts(para({"开头"}) +
                           R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>甲乙丙丁%曲</w:t></w:r>)"
                           R"(<w:r><w:t>线%戊己</w:t></w:r></w:p>)"));
    w->WordSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 1);
    const QString document = partText(launcher.opened[0], "word/document.xml");
    EXPECT_TRUE(document.contains(
        R"(<wp:positionH relativeFrom="character"><wp:posOffset>63500</wp:posOffset></wp:positionH>)"
        R"(<wp:positionV relativeFrom="line"><wp:posOffset>76200</wp:posOffset></wp:positionV>)"))
        << document.toStdString();

    OfficeSuiteRun suite;
    const QString pdf = suite.convert(launcher.opened, "pdf").value(0);
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<PdfWord> words = pdfWords(suite, pdf);
    const auto find = [&](const QString &text) -> const PdfWord * {
        for (const PdfWord &word : words)
            if (word.text == text)
                return &word;
        return nullptr;
    };
    const PdfWord *line = find("甲乙丙丁戊己");
    const PdfWord *titleStart = find("试验力");
    const PdfWord *titleEnd = find("时间曲线");
    ASSERT_TRUE(line && titleStart && titleEnd) << suite.pdfText(pdf).toStdString();
    // The mark stood between 丁 and 戊: four of the six equal glyphs in. The
    // title is centred over the chart, whose left edge so lies within the
    // mark's centred line, far from the margin where a chart anchored to the
    // column would stand.
    const double markX = line->xMin + (line->xMax - line->xMin) * 4 / 6;
    const double chartLeft = (titleStart->xMin + titleEnd->xMax) / 2 - w->CurveWidth / 2.0;
    EXPECT_GT(chartLeft, line->xMin) << "mark at " << markX;
    EXPECT_LT(chartLeft, line->xMax + w->CurveLeft) << "mark at " << markX;
    // Below the top of the mark's line by CurveTop, and within the chart.
    EXPECT_GT(titleStart->yMin, line->yMin + w->CurveTop);
    EXPECT_LT(titleStart->yMax, line->yMin + w->CurveTop + w->CurveHeight);
}

// The chart part of both outputs says that the empty rows after a shorter
// curve's last point are gaps: without it an office suite plots them as
// points at zero and draws a line from the curve's end back to the origin.
TEST_F(ComplexOutputTest, ChartPartsLeaveTheRowsAfterAShorterCurveEmpty)
{
    ReportWindow &w = *window;
    chosen = writeWorkbook("gap.xlsx", R"(<definedName name="曲线">Sheet1!$C$5</definedName>)");
    w->ExcelSpeedBtnClick();
    chosen = install.path("Temple/gap.docx");
    writeZip(chosen, documentParts(para({"%曲线%"})));
    w->WordSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 2);
    const QString charts[] = {partText(launcher.opened[0], "xl/charts/chart1.xml"),
                              partText(launcher.opened[1], "word/charts/chart1.xml")};
    for (const QString &chart : charts) {
        EXPECT_EQ(count(chart, "<c:ser>"), 3); // 5, 4 and 6 points
        EXPECT_EQ(count(chart, "dispBlanksAs"), 1);
        EXPECT_TRUE(chart.contains(R"(<c:plotVisOnly val="1"/><c:dispBlanksAs val="gap"/></c:chart>)"))
            << chart.toStdString();
    }
}

namespace {

// Force rising from f0 to f1 while the time runs from t0 to t1: a curve that
// keeps away from the chart's origin.
QByteArray curveAwayFromOrigin(int n, float t0, float t1, float f0, float f1)
{
    return makeCurve(n, [=](int i) {
        const float s = float(i) / float(n - 1);
        return std::array<float, 4>{f0 + (f1 - f0) * s, 0, 0, t0 + (t1 - t0) * s};
    });
}

// Strongly coloured pixels, as the curves are drawn; axes and texts are black.
int colouredPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    return n;
}

} // namespace

// In LibreOffice's rendering of both outputs, a short and a long curve that
// both keep away from the origin leave the corner at the origin untouched: no
// line runs from the short curve's last point back to zero.
TEST(ComplexOfficeRendering, NoLineRunsFromAShorterCurvesEndToTheOrigin)
{
    for (const char *tool : {"soffice", "pdftoppm", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ReportInstall install;
    QDir().mkpath(install.path("Temple"));
    install.addSpecimen("Tension", "L", "1", curveAwayFromOrigin(40, 2, 10, 40, 50));
    install.addSpecimen("Tension", "L", "2", curveAwayFromOrigin(12, 2, 6, 40, 45));
    ReportWindow w;
    w.addByValue(0, "批号", "L");
    ASSERT_EQ(w->InfoCheckListBox->count(), 2);
    w->CurveLeft = 5;
    w->CurveTop = 6;
    w->CurveWidth = 400;
    w->CurveHeight = 300;
    QString chosen;
    w->askTemplateFile = [&](const QString &, const QString &, const QString &) { return chosen; };
    RecordingDocumentLauncher launcher;
    WorkbookLayout layout;
    layout.definedNames = R"(<definedName name="曲线">Sheet1!$B$2</definedName>)";
    chosen = install.path("Temple/gap.xlsx");
    writeZip(chosen, workbookParts(layout));
    w->ExcelSpeedBtnClick();
    chosen = install.path("Temple/gap.docx");
    writeZip(chosen, documentParts(para({"%曲线%"})));
    w->WordSpeedBtnClick();
    ASSERT_TRUE(w.messages.shown.empty()) << w.messages.texts().join(";").toStdString();
    ASSERT_EQ(launcher.opened.size(), 2);

    OfficeSuiteRun suite;
    const QStringList pdfs = suite.convert(launcher.opened, "pdf");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(launcher.opened[i].toStdString());
        if (pdfs[i].isEmpty())
            continue;
        // The origin from the axes' labels "0": the time axis's lies below
        // the plot, the force axis's left of it.
        const QString html = suite.poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdfs[i], "-"});
        static const QRegularExpression zero(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">0</word>)re");
        std::vector<QRectF> zeros;
        for (auto it = zero.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            zeros.push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
        }
        ASSERT_EQ(zeros.size(), 2u) << html.toStdString();
        const QRectF &timeZero = zeros[0].top() > zeros[1].top() ? zeros[0] : zeros[1];
        const QRectF &forceZero = zeros[0].top() > zeros[1].top() ? zeros[1] : zeros[0];
        const QPointF origin(timeZero.center().x(), forceZero.center().y());

        const QString png = suite.outDir() + QStringLiteral("/page%1").arg(i);
        suite.poppler("pdftoppm", {"-r", "144", "-f", "1", "-l", "1", "-singlefile", "-png", pdfs[i], png});
        const QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        const double scale = 2;                            // 144 pixels an inch, 72 points
        EXPECT_GT(colouredPixels(page, page.rect()), 100); // the curves are drawn
        // Up and to the right of the origin, clear of the axes' lines.
        const QRect nearOrigin(QPoint(int((origin.x() + 3) * scale), int((origin.y() - 30) * scale)),
                               QPoint(int((origin.x() + 30) * scale), int((origin.y() - 3) * scale)));
        EXPECT_EQ(colouredPixels(page, nearOrigin), 0)
            << "origin at " << origin.x() << "," << origin.y() << " pt";
    }
}
