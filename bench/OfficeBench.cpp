// Office outputs: a Word batch fill of 100 records x 30 columns into a
// document of about 20 pages, and 3000 named cells written into a workbook.
// Each iteration opens the template, fills it and saves the result.
#include "common/office/OfficeRoutines.h"
#include "platform/OfficeTestFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace office_test;

namespace {

constexpr int Records = 100;
constexpr int Columns = 30;

QString column(int c)
{
    return QStringLiteral("列名%1").arg(c);
}

// One table row per record, one cell per column; every third placeholder is
// split over three runs, as editors leave them. Text paragraphs between the
// tables bring it to about 20 pages.
QString batchDocumentBody()
{
    QString body;
    for (int r = 1; r <= Records; ++r) {
        if (r % 10 == 1) {
            for (int i = 0; i < 20; ++i)
                body += para(
                    {QStringLiteral("试验报告正文第%1段：伸长率(%)与断面收缩率(%)按标准计算，结果见下表。")
                         .arg(i)});
            body += QStringLiteral("<w:tbl>");
        }
        body += QStringLiteral("<w:tr>");
        for (int c = 0; c < Columns; ++c) {
            const QString placeholder = QStringLiteral("%%1%2%").arg(column(c)).arg(r);
            const QStringList runs =
                c % 3 == 0 ? QStringList{placeholder.left(2), placeholder.mid(2, 3), placeholder.mid(5)}
                           : QStringList{placeholder};
            body += QStringLiteral("<w:tc>") +
                    para(runs, QStringLiteral("<w:rPr><w:sz w:val=\"18\"/></w:rPr>")) +
                    QStringLiteral("</w:tc>");
        }
        body += QStringLiteral("</w:tr>");
        if (r % 10 == 0)
            body += QStringLiteral("</w:tbl>");
    }
    return body;
}

void WordBatchFill(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("batch.docx");
    writeZip(path, documentParts(batchDocumentBody()));
    const QString out = dir.filePath("out.docx");
    for (auto _ : state) {
        DocxDocument doc = DocxDocument::open(path);
        for (int r = 1; r <= Records; ++r) {
            for (int c = 0; c < Columns; ++c)
                WordReplaceAll(doc, QStringLiteral("%%1%2%").arg(column(c)).arg(r),
                               QStringLiteral("%1.%2").arg(r).arg(c), false, false);
        }
        WordReplaceAll(doc, QStringLiteral("%*%"), QString(), true, false);
        doc.save(out);
    }
}
BENCHMARK(WordBatchFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExcelNamedCells(benchmark::State &state)
{
    QTemporaryDir dir;
    WorkbookLayout layout;
    layout.sheets = {{QStringLiteral("试验报表")}};
    for (int r = 1; r <= Records; ++r) {
        for (int c = 0; c < Columns; ++c)
            layout.definedNames += QStringLiteral("<definedName name=\"%1%2\">试验报表!$%3$%4</definedName>")
                                     .arg(column(c))
                                     .arg(r)
                                     .arg(CellRef{1, c + 1}.toA1().chopped(1))
                                     .arg(r + 1);
    }
    const QString path = dir.filePath("names.xlsx");
    writeZip(path, workbookParts(layout));
    const QString out = dir.filePath("out.xlsx");
    for (auto _ : state) {
        XlsxDocument book = XlsxDocument::open(path);
        for (int r = 1; r <= Records; ++r) {
            for (int c = 0; c < Columns; ++c)
                ExcelSetNamedCell(book, column(c) + QString::number(r),
                                  QStringLiteral("%1.%2").arg(r).arg(c));
        }
        book.save(out);
    }
}
BENCHMARK(ExcelNamedCells)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
