/*
 * Builds the pieces of an Office curve report: the chart XML, the data sheet its series refer to,
 * a small workbook around that sheet, and the names and texts that go with them. Chart and sheet
 * share one layout: curve k, counted from 1, owns the two columns given by SeriesColumnLetters, x
 * before y, with data from row 1 and no header. A change to that layout must reach both sides. The
 * chart is written in one go, while the sheet is produced in pieces that can be streamed into a
 * zip entry.
 */
#include "kovrareport/ComplexOffice.h"

#include "common/office/OfficeRoutines.h"
#include "platform/Gbk.h"
#include "platform/OfficeXlsx.h"
#include "platform/OfficeZip.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kovrareport {

// The sample name in the text, officeId followed by 批号1, has the form PlaceholderName builds for
// column 批号 and n = 1, so the two have to change together. The column lines come last, below the
// separator.
QByteArray ComplexReadmeBytes(const QString &typeText, const QString &officeId,
                              const QStringList &textColumns)
{
    QStringList lines{typeText,
                      QString(),
                      QStringLiteral("当前试验在Office中的定义名称：") + officeId,
                      QString(),
                      QStringLiteral("比如您可以将当前试验的第一条数据的批号定义为：") + officeId +
                          QStringLiteral("批号1，以此类推。"),
                      QString(),
                      QString(43, QLatin1Char('=')),
                      QString()};
    lines << textColumns;
    return GbkLinesBytes(lines);
}

QString ComplexOutputPath(const QString &outputFolder, const QString &templatePath, bool word,
                          const QDateTime &now)
{
    return OfficeOutputPath(outputFolder, templatePath, word, now);
}

QString PlaceholderName(const QString &officeId, const QString &column, int n)
{
    return officeId + column + QString::number(n);
}

// Curve 1 gets columns 1 and 2, A and B; curve 14 gets 27 and 28, AA and AB. k must be at least 1.
std::pair<QString, QString> SeriesColumnLetters(int k)
{
    auto letters = [](int column) {
        QString a1 = CellRef{1, column}.toA1();
        // The reference is made for row 1, so exactly one digit follows the letters whatever the
        // column.
        a1.chop(1); // the row "1"
        return a1;
    };
    return {letters(2 * k - 1), letters(2 * k)};
}

} // namespace kovrareport

namespace kovrareport {

namespace {

const QString C = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart");
const QString A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString S = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// The shortest text that reads back as the same number; a float widened to
// double is written as the float it was (37.2, not 37.2000007629395).
QString number(double v)
{
    char buffer[64];
    const float f = float(v);
    // The float form is used only if widening it gives v back exactly. 37.2 stored as a double
    // fails that test, and the double form then yields 37.2 as well. std::to_chars ignores the
    // locale, so the decimal separator is the point that XML numbers need.
    const auto done = double(f) == v ? std::to_chars(buffer, buffer + sizeof buffer, f)
                                     : std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, done.ptr - buffer);
}

void val(QXmlStreamWriter &w, const QString &element, const QString &value)
{
    // The writer keeps an empty element's tag open until the next element is written, which is why
    // the attribute can follow here.
    w.writeEmptyElement(C, element);
    w.writeAttribute(QStringLiteral("val"), value);
}

// The body of a text block up to its one paragraph's properties: every run
// in it `size` points unless it says otherwise. Leaves the paragraph open.
void openSizedParagraph(QXmlStreamWriter &w, int size)
{
    w.writeEmptyElement(A, QStringLiteral("bodyPr"));
    w.writeEmptyElement(A, QStringLiteral("lstStyle"));
    w.writeStartElement(A, QStringLiteral("p"));
    w.writeStartElement(A, QStringLiteral("pPr"));
    w.writeEmptyElement(A, QStringLiteral("defRPr"));
    // DrawingML counts font sizes in hundredths of a point: size 12 is written as 1200.
    w.writeAttribute(QStringLiteral("sz"), QString::number(size * 100));
    w.writeEndElement();
}

// Text properties of a chart element: the font size in points.
void textProperties(QXmlStreamWriter &w, int size)
{
    w.writeStartElement(C, QStringLiteral("txPr"));
    openSizedParagraph(w, size);
    w.writeEmptyElement(A, QStringLiteral("endParaRPr"));
    w.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh-CN"));
    // Closes the paragraph that openSizedParagraph left open; the next call closes txPr.
    w.writeEndElement();
    w.writeEndElement();
}

void title(QXmlStreamWriter &w, const QString &text, int size)
{
    w.writeStartElement(C, QStringLiteral("title"));
    w.writeStartElement(C, QStringLiteral("tx"));
    w.writeStartElement(C, QStringLiteral("rich"));
    openSizedParagraph(w, size);
    w.writeStartElement(A, QStringLiteral("r"));
    w.writeEmptyElement(A, QStringLiteral("rPr"));
    w.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh-CN"));
    w.writeAttribute(QStringLiteral("sz"), QString::number(size * 100));
    w.writeTextElement(A, QStringLiteral("t"), text);
    // Closes, in this order, the run, the paragraph left open by openSizedParagraph, rich and tx.
    // overlay must then be a direct child of title.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    val(w, QStringLiteral("overlay"), QStringLiteral("0"));
    w.writeEndElement();
}

void solidFill(QXmlStreamWriter &w, QRgb colour)
{
    w.writeStartElement(A, QStringLiteral("solidFill"));
    w.writeEmptyElement(A, QStringLiteral("srgbClr"));
    // The mask drops the alpha byte and the padding keeps six digits: 0x0066CC becomes 0066CC, not
    // 66CC.
    w.writeAttribute(QStringLiteral("val"),
                     QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    w.writeEndElement();
}

// Column k's values as a reference, with the points cached when asked.
void numberReference(QXmlStreamWriter &w, const QString &element, const QString &formula,
                     const std::vector<double> *cache)
{
    w.writeStartElement(C, element);
    w.writeStartElement(C, QStringLiteral("numRef"));
    w.writeTextElement(C, QStringLiteral("f"), formula);
    // Without a cache only the formula is written, and the reading program has to fetch the points
    // from the sheet itself.
    if (cache) {
        w.writeStartElement(C, QStringLiteral("numCache"));
        w.writeTextElement(C, QStringLiteral("formatCode"), QStringLiteral("General"));
        val(w, QStringLiteral("ptCount"), QString::number(cache->size()));
        for (size_t i = 0; i < cache->size(); ++i) {
            w.writeStartElement(C, QStringLiteral("pt"));
            // Cached points count from 0 while sheet rows count from 1: idx 0 is the value in row
            // 1.
            w.writeAttribute(QStringLiteral("idx"), QString::number(i));
            w.writeTextElement(C, QStringLiteral("v"), number((*cache)[i]));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
}

// Writes one axis running from 0 to maximum; values below 0 fall outside it. The two axes of the
// chart name each other, each passing its own id and the other's as crossId. The child elements
// follow the sequence of the chart schema, so a new one has to be inserted at its proper place and
// not simply appended.
void valueAxis(QXmlStreamWriter &w, int id, int crossId, bool bottom, const QString &axisTitle,
               double maximum, int fontSize)
{
    w.writeStartElement(C, QStringLiteral("valAx"));
    val(w, QStringLiteral("axId"), QString::number(id));
    w.writeStartElement(C, QStringLiteral("scaling"));
    val(w, QStringLiteral("orientation"), QStringLiteral("minMax"));
    val(w, QStringLiteral("max"), number(maximum));
    val(w, QStringLiteral("min"), QStringLiteral("0"));
    w.writeEndElement();
    val(w, QStringLiteral("delete"), QStringLiteral("0"));
    val(w, QStringLiteral("axPos"), bottom ? QStringLiteral("b") : QStringLiteral("l"));
    if (!axisTitle.isEmpty())
        title(w, axisTitle, fontSize);
    w.writeEmptyElement(C, QStringLiteral("numFmt"));
    w.writeAttribute(QStringLiteral("formatCode"), QStringLiteral("General"));
    w.writeAttribute(QStringLiteral("sourceLinked"), QStringLiteral("1"));
    val(w, QStringLiteral("majorTickMark"), QStringLiteral("out"));
    val(w, QStringLiteral("minorTickMark"), QStringLiteral("none"));
    val(w, QStringLiteral("tickLblPos"), QStringLiteral("nextTo"));
    textProperties(w, fontSize);
    val(w, QStringLiteral("crossAx"), QString::number(crossId));
    val(w, QStringLiteral("crosses"), QStringLiteral("autoZero"));
    val(w, QStringLiteral("crossBetween"), QStringLiteral("midCat"));
    // When no unit can be given the element is left out, and Office chooses the tick spacing
    // itself.
    if (const std::optional<double> unit = OfficeMajorUnit(maximum))
        val(w, QStringLiteral("majorUnit"), number(*unit));
    w.writeEndElement();
}

} // namespace

QRgb OfficePaletteColour(int index)
{
    static constexpr QRgb palette[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    // Indexes count from 1, hence the - 1: index 3 reads the third entry, 0xFF0000. Zero, negative
    // numbers and numbers above 56 give black.
    return index >= 1 && index <= 56 ? palette[index - 1] : 0x000000;
}

// The order is chart, x axis, y axis. An unknown type gives empty titles, which the chart writer
// and valueAxis take as a request to leave the title out.
CurveTitles OfficeCurveTitles(int curveType)
{
    switch (curveType) {
    case 0:
        return {QStringLiteral("试验力-时间曲线"), QStringLiteral("时间(s)"), QStringLiteral("试验力(kN)")};
    case 1:
        return {QStringLiteral("试验力-变形曲线"), QStringLiteral("变形(mm)"), QStringLiteral("试验力(kN)")};
    case 2:
        return {QStringLiteral("试验力-位移曲线"), QStringLiteral("位移(mm)"), QStringLiteral("试验力(kN)")};
    case 3:
        return {QStringLiteral("变形-时间曲线"), QStringLiteral("时间(s)"), QStringLiteral("变形(mm)")};
    default:
        return {};
    }
}

// A fifth of the axis, cut down to whole tenths. For a maximum of 12.3 the product is 24.6, cut to
// 24, which gives a unit of about 2.4.
std::optional<double> OfficeMajorUnit(double maximum)
{
    const double tenths = std::trunc(maximum * 10 * 0.2);
    // A maximum below 0.5 yields no whole tenth: 0.4 gives 0.8, cut to 0, and a unit of 0 would be
    // useless. The negated comparison also catches NaN, and the second test catches infinity.
    if (!(tenths >= 1) || !std::isfinite(tenths))
        return std::nullopt;
    return tenths * 0.1;
}

QByteArray OfficeCurveChartXml(const OfficeCurveChart &chart)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Declared before the first element, so that all three prefixes end up on the root element and
    // are known throughout the document.
    w.writeNamespace(C, QStringLiteral("c"));
    w.writeNamespace(A, QStringLiteral("a"));
    w.writeNamespace(R, QStringLiteral("r"));
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(C, QStringLiteral("chartSpace"));
    val(w, QStringLiteral("roundedCorners"), QStringLiteral("0"));
    w.writeStartElement(C, QStringLiteral("chart"));
    const CurveTitles titles = OfficeCurveTitles(chart.curveType);
    if (!titles.chart.isEmpty())
        title(w, titles.chart, chart.fontSize);
    // Set to 1 when there is no title, since Office may otherwise put up one of its own, such as
    // the name of a single series.
    val(w, QStringLiteral("autoTitleDeleted"),
        titles.chart.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeStartElement(C, QStringLiteral("plotArea"));
    w.writeEmptyElement(C, QStringLiteral("layout"));
    w.writeStartElement(C, QStringLiteral("scatterChart"));
    val(w, QStringLiteral("scatterStyle"), QStringLiteral("smoothMarker"));
    val(w, QStringLiteral("varyColors"), QStringLiteral("0"));
    const QString sheet = FormulaSheetName(chart.dataSheet);
    for (size_t i = 0; i < chart.curves.size(); ++i) {
        const OfficeCurve &curve = chart.curves[i];
        const int k = int(i) + 1;
        const auto [xColumn, yColumn] = SeriesColumnLetters(k);
        // The row count is taken from xs and used for the y range too, so xs and ys must have the
        // same length.
        const int rows = int(curve.xs.size());
        w.writeStartElement(C, QStringLiteral("ser"));
        val(w, QStringLiteral("idx"), QString::number(i));
        val(w, QStringLiteral("order"), QString::number(i));
        w.writeStartElement(C, QStringLiteral("tx"));
        w.writeTextElement(C, QStringLiteral("v"), curve.name);
        w.writeEndElement();
        w.writeStartElement(C, QStringLiteral("spPr"));
        w.writeStartElement(A, QStringLiteral("ln"));
        // Line widths are in EMU, 12700 to the point: the last curve is drawn 2 points wide, the
        // others 0.75.
        w.writeAttribute(QStringLiteral("w"),
                         i + 1 == chart.curves.size() ? QStringLiteral("25400") : QStringLiteral("9525"));
        solidFill(w, OfficePaletteColour(curve.colourIndex));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(C, QStringLiteral("marker"));
        val(w, QStringLiteral("symbol"), QStringLiteral("none"));
        w.writeEndElement();
        // Absolute references from row 1 down to the curve's own length: for curve 2 with 500
        // points and the sheet text Sheet1, the x range is Sheet1!$C$1:$C$500.
        auto range = [&](const QString &column) {
            return QStringLiteral("%1!$%2$1:$%2$%3").arg(sheet, column).arg(rows);
        };
        numberReference(w, QStringLiteral("xVal"), range(xColumn), chart.cacheValues ? &curve.xs : nullptr);
        numberReference(w, QStringLiteral("yVal"), range(yColumn), chart.cacheValues ? &curve.ys : nullptr);
        val(w, QStringLiteral("smooth"), QStringLiteral("1"));
        w.writeEndElement();
    }
    // These ids tie the series to the axes below and must equal the ids passed to the two
    // valueAxis calls.
    val(w, QStringLiteral("axId"), QStringLiteral("1001"));
    val(w, QStringLiteral("axId"), QStringLiteral("1002"));
    w.writeEndElement(); // scatterChart
    valueAxis(w, 1001, 1002, true, titles.x, chart.xMax, chart.fontSize);
    valueAxis(w, 1002, 1001, false, titles.y, chart.yMax, chart.fontSize);
    // A white plot area with a white border, no gridlines.
    w.writeStartElement(C, QStringLiteral("spPr"));
    solidFill(w, 0xFFFFFF);
    w.writeStartElement(A, QStringLiteral("ln"));
    solidFill(w, 0xFFFFFF);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement(); // plotArea
    w.writeStartElement(C, QStringLiteral("legend"));
    val(w, QStringLiteral("legendPos"), QStringLiteral("r"));
    val(w, QStringLiteral("overlay"), QStringLiteral("0"));
    w.writeEndElement();
    val(w, QStringLiteral("plotVisOnly"), QStringLiteral("1"));
    // A shorter curve's rows past its end are empty: left out, not drawn as
    // points at zero.
    val(w, QStringLiteral("dispBlanksAs"), QStringLiteral("gap"));
    w.writeEndElement(); // chart
    // No border round the chart area.
    w.writeStartElement(C, QStringLiteral("spPr"));
    w.writeStartElement(A, QStringLiteral("ln"));
    w.writeEmptyElement(A, QStringLiteral("noFill"));
    w.writeEndElement();
    w.writeEndElement();
    // Default size for chart text without a size of its own, such as the legend.
    textProperties(w, chart.fontSize);
    // Ties the chart to its workbook by a relationship id, which must exist in the relationships
    // of the chart's own part. An empty id leaves the link out.
    if (!chart.externalDataId.isEmpty()) {
        w.writeStartElement(C, QStringLiteral("externalData"));
        w.writeAttribute(R, QStringLiteral("id"), chart.externalDataId);
        val(w, QStringLiteral("autoUpdate"), QStringLiteral("0"));
        w.writeEndElement();
    }
    w.writeEndElement(); // chartSpace
    w.writeEndDocument();
    return out;
}

namespace {

// Writes the data sheet's XML piece by piece: numbers are formatted straight
// into a fixed buffer, handed on whenever no further row fits into it.
class CurveDataSheetWriter
{
public:
    explicit CurveDataSheetWriter(std::shared_ptr<const std::vector<OfficeCurve>> curves)
        : curves_(std::move(curves))
    {
        // The sheet is as long as the longest curve; shorter ones simply have no cells in the
        // later rows.
        for (const OfficeCurve &c : *curves_)
            rows_ = std::max(rows_, c.xs.size());
        for (size_t k = 1; k <= curves_->size(); ++k) {
            const auto [x, y] = SeriesColumnLetters(int(k));
            letters_.emplace_back(x.toStdString(), y.toStdString());
        }
        // A row: its tags and, per curve, two cells of at most a tag, three
        // letters, a row number and a number of 24 characters.
        rowRoom_ = 64 + curves_->size() * 2 * 96;
        // For 3 curves a row may take 64 + 3 * 192 = 640 bytes, so the minimum of 65536 applies.
        // With very many curves the buffer grows to two rows, so a call made while rows remain has
        // room for at least one. An empty piece would be taken for the end of the sheet.
        capacity_ = std::max<size_t>(1 << 16, 2 * rowRoom_);
        buffer_.reset(new char[capacity_]);
    }

    // The next piece of the sheet; empty at the end. Valid until the next call.
    std::string_view next()
    {
        at_ = buffer_.get();
        if (stage_ == Stage::Head) {
            text(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns=")");
            text(S.toStdString());
            text(R"(" xmlns:r=")");
            text(R.toStdString());
            text(R"(">)");
            // With no rows the element closes itself. The end branch below then sees row_ and
            // rows_ both 0 and leaves out the closing tag.
            text(rows_ == 0 ? "<sheetData/>" : "<sheetData>");
            stage_ = Stage::Rows;
        }
        // A row is started only if its largest possible size still fits, so rows are not split
        // between pieces and the writing functions need not check for space.
        while (stage_ == Stage::Rows && row_ < rows_ && size_t(at_ - buffer_.get()) + rowRoom_ <= capacity_)
            writeRow(row_++);
        if (stage_ == Stage::Rows && row_ == rows_) {
            if (rows_ > 0)
                text("</sheetData>");
            text("</worksheet>\n");
            // This call still returns the last piece; the next one finds Done and returns the
            // empty view that ends the caller's loop.
            stage_ = Stage::Done;
        } else if (stage_ == Stage::Done) {
            return {};
        }
        return {buffer_.get(), size_t(at_ - buffer_.get())};
    }

private:
    enum class Stage { Head, Rows, Done };

    // Relies on the room that next() has reserved. Longer tags in writeRow need a larger rowRoom_,
    // whose fixed 64 bytes also have to cover the closing tags after the last row.
    void text(std::string_view t)
    {
        std::memcpy(at_, t.data(), t.size());
        at_ += t.size();
    }

    // The value as number() gives it: single precision where that is exact.
    void value(double v)
    {
        // Has to follow the same rule as number(), so that the points cached in the chart and the
        // cells of the sheet show the same digits.
        const float f = float(v);
        at_ = (double(f) == v ? std::to_chars(at_, at_ + 64, f) : std::to_chars(at_, at_ + 64, v)).ptr;
    }

    void writeRow(size_t p)
    {
        char row[24];
        // p counts from 0 and the sheet's rows from 1. The number is formatted once and reused in
        // every cell reference of the row.
        const size_t rowLength = size_t(std::to_chars(row, row + sizeof row, p + 1).ptr - row);
        const std::string_view rowText(row, rowLength);
        text(R"(<row r=")");
        text(rowText);
        text(R"(">)");
        const std::vector<OfficeCurve> &curves = *curves_;
        for (size_t k = 0; k < curves.size(); ++k) {
            // With curves of 5 and 3 points, row 4 holds only A4 and B4; C4 and D4 are not written
            // at all. ys is read under this same test on xs.
            if (p >= curves[k].xs.size())
                continue;
            for (int xy = 0; xy < 2; ++xy) {
                text(R"(<c r=")");
                text(xy ? letters_[k].second : letters_[k].first);
                text(rowText);
                text(R"("><v>)");
                value(xy ? curves[k].ys[p] : curves[k].xs[p]);
                text("</v></c>");
            }
        }
        text("</row>");
    }

    // Shared ownership keeps the curves alive for as long as a writer handed out by a stream still
    // needs them.
    std::shared_ptr<const std::vector<OfficeCurve>> curves_;
    std::vector<std::pair<std::string, std::string>> letters_;
    size_t rows_ = 0;
    size_t row_ = 0;
    size_t rowRoom_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
    char *at_ = nullptr;
    Stage stage_ = Stage::Head;
};

} // namespace

// Copies the curves for the writer and joins all pieces into one array. CurveDataSheetStream
// yields the same bytes without holding the whole sheet in memory.
QByteArray CurveDataSheetXml(const std::vector<OfficeCurve> &curves)
{
    QByteArray out;
    CurveDataSheetWriter writer(std::make_shared<const std::vector<OfficeCurve>>(curves));
    for (std::string_view piece = writer.next(); !piece.empty(); piece = writer.next())
        out.append(piece.data(), qsizetype(piece.size()));
    return out;
}

ZipArchive::Stream CurveDataSheetStream(std::vector<OfficeCurve> curves)
{
    auto shared = std::make_shared<const std::vector<OfficeCurve>>(std::move(curves));
    // Each call of the outer function starts a new writer at the head of the sheet, over the same
    // curves, so the stream can be read more than once. The inner function keeps its writer alive
    // and returns views into the writer's buffer, so a piece must be used up before the next one
    // is requested.
    return [shared]() -> ZipArchive::Pieces {
        auto writer = std::make_shared<CurveDataSheetWriter>(shared);
        return [writer] {
            const std::string_view piece = writer->next();
            return QByteArrayView(piece.data(), qsizetype(piece.size()));
        };
    };
}

// Packs the smallest workbook the sheet needs: the content types, the package relationship to the
// workbook, the workbook itself and its relationship to the sheet. Both relationships may be
// called rId1 because ids count only within their own part. The sheet is named Sheet1, so a chart
// based on this workbook must use that name as its dataSheet.
QByteArray CurveDataWorkbookBytes(const std::vector<OfficeCurve> &curves)
{
    const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    ZipArchive zip;
    zip.write(
        QStringLiteral("[Content_Types].xml"),
        head +
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
            R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
            "</Types>");
    zip.write(QStringLiteral("_rels/.rels"),
              head +
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                  R"(<Relationship Id="rId1" Type=")" +
                  rel +
                  R"(/officeDocument" Target="xl/workbook.xml"/>)"
                  "</Relationships>");
    zip.write(QStringLiteral("xl/workbook.xml"),
              head +
                  R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
                  rel + R"("><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip.write(QStringLiteral("xl/_rels/workbook.xml.rels"),
              head +
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                  R"(<Relationship Id="rId1" Type=")" +
                  rel +
                  R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
                  "</Relationships>");
    // Streaming compresses the sheet piece by piece, so its full XML, by far the largest part with
    // long curves, is not built up in memory first.
    zip.writeStreamed(QStringLiteral("xl/worksheets/sheet1.xml"), CurveDataSheetStream(curves),
                      CurveDataSheetLevel);
    return zip.toBytes();
}

} // namespace kovrareport
