#include "platform/report/ReportRender.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

#include <cmath>
#include <utility>

const QString kReportFieldPrefix = QStringLiteral("MainDataModule.RepADOQuery.");

QString substituteReportFields(const QString &text, const ReportFieldResolver &resolver)
{
    const QString opening = QLatin1Char('[') + kReportFieldPrefix;
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(opening, from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype nameStart = start + opening.size();
        const qsizetype end = text.indexOf(QLatin1Char(']'), nameStart);
        if (end < 0)
            break;
        result += QStringView(text).mid(from, start - from);
        if (resolver)
            result += resolver(text.mid(nameStart, end - nameStart));
        from = end + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

namespace {

int alignedLeft(const ReportObject &object, BandAlign align, const ReportPage &page)
{
    const double marginLeft = reportUnitsFromTenthsMm(page.marginLeft);
    const double rightEdge = reportUnitsFromTenthsMm(page.paperWidth() - page.marginRight);
    switch (align) {
    case BandAlign::Left:
        return static_cast<int>(marginLeft);
    case BandAlign::Center:
        return static_cast<int>((marginLeft + rightEdge - object.width) / 2);
    case BandAlign::Right:
        return static_cast<int>(rightEdge - object.width);
    case BandAlign::None:
        break;
    }
    return object.left;
}

Qt::Alignment textAlignment(BandAlign align)
{
    switch (align) {
    case BandAlign::Center:
        return Qt::AlignHCenter;
    case BandAlign::Right:
        return Qt::AlignRight;
    case BandAlign::Left:
    case BandAlign::None:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

PreparedItem prepareReportObject(const ReportObject &object, const ReportPage &page,
                                 const ReportFieldResolver &resolver)
{
    PreparedItem item;
    item.kind = object.kind();
    item.name = object.name();
    item.visible = object.visible;
    int left = object.left;
    switch (object.kind()) {
    case ReportObject::Kind::Memo: {
        const auto &memo = static_cast<const ReportMemoView &>(object);
        left = alignedLeft(object, memo.bandAlign, page);
        item.fontName = memo.fontName;
        item.fontSize = memo.fontSize;
        item.bandAlign = memo.bandAlign;
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString &line : memo.lines)
            item.lines += substituteReportFields(line, resolver).split(lineBreak);
        break;
    }
    case ReportObject::Kind::Line:
        break;
    case ReportObject::Kind::Picture: {
        const auto &picture = static_cast<const ReportPictureView &>(object);
        left = alignedLeft(object, picture.bandAlign, page);
        item.bandAlign = picture.bandAlign;
        item.picture = picture.picture;
        break;
    }
    }
    item.rect = QRect(left, object.top, object.width, object.height);
    return item;
}

namespace {

// An item's extent in view units, whichever way its width and height point.
struct Extent
{
    int left, top, right, bottom;
};

Extent extentOf(const PreparedItem &item)
{
    const QRect &r = item.rect;
    return {std::min(r.left(), r.left() + r.width()), std::min(r.top(), r.top() + r.height()),
            std::max(r.left(), r.left() + r.width()), std::max(r.top(), r.top() + r.height())};
}

// 12-point text and the like: the em and the line pitch in view units.
double emUnits(int pointSize)
{
    return std::max(1, pointSize) * 25.4 / 72.0 / kReportUnitMm;
}

// The text broken into lines no wider than width (view units), between
// words where it can be and anywhere else where it must.
QStringList wrappedText(const QString &text, const QString &fontName, int pointSize, double width)
{
    // Laid out at 100 pixels a point, as reportTextWidth measures.
    QFont font = reportFont(fontName, pointSize);
    font.setPixelSize(100 * std::max(1, pointSize));
    const double pixelsPerUnit = 100.0 * kReportUnitMm / 25.4 * 72.0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, width * pixelsPerUnit));
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

} // namespace

void fitTextsToCells(PreparedPage &page)
{
    auto &items = page.items;
    for (PreparedItem &item : items) {
        if (item.kind != ReportObject::Kind::Memo)
            continue;
        const Extent me = extentOf(item);
        const double em = emUnits(item.fontSize);
        const double pitch = em * kReportLineSpacing;
        // The rows its first line takes: its box, or the line where the box is lower.
        const int textBottom = std::max(me.bottom, me.top + int(std::ceil(em)));
        int right = std::numeric_limits<int>::max();
        for (const PreparedItem &other : items) {
            const Extent o = extentOf(other);
            if (&other != &item && o.left > me.left && o.top < textBottom && o.bottom > me.top)
                right = std::min(right, o.left - kReportCellGap);
        }
        int bottom = std::numeric_limits<int>::max();
        for (const PreparedItem &other : items) {
            const Extent o = extentOf(other);
            if (&other != &item && o.top > me.top && o.left < right && o.right > me.left)
                bottom = std::min(bottom, o.top - kReportCellGap);
        }
        item.textRight = right;
        QStringList lines;
        const double width = double(right) - me.left;
        for (const QString &line : std::as_const(item.lines)) {
            if (right == std::numeric_limits<int>::max() ||
                reportTextWidth(line, item.fontName, item.fontSize) <= width)
                lines << line;
            else
                lines += wrappedText(line, item.fontName, item.fontSize, width);
        }
        // As many lines as the cell is high; the first always.
        if (bottom != std::numeric_limits<int>::max()) {
            const qsizetype fit = 1 + std::max(0, int(std::floor((bottom - me.top - em) / pitch)));
            if (lines.size() > fit)
                lines.resize(fit);
        }
        item.lines = lines;
    }
}

ReportResult prepareReport(const Report &report, const ReportFieldResolver &resolver,
                           std::vector<PreparedPage> *pages)
{
    pages->clear();
    if (report.pageCount() == 0)
        return ReportResult::failure(QStringLiteral("报表没有页面，无法打印"));
    for (int p = 0; p < report.pageCount(); ++p) {
        const ReportPage &page = report.page(p);
        PreparedPage prepared;
        prepared.paperWidth = page.paperWidth();
        prepared.paperHeight = page.paperHeight();
        for (const auto &object : page.objects()) {
            if (object->visible)
                prepared.items.push_back(prepareReportObject(*object, page, resolver));
        }
        fitTextsToCells(prepared);
        pages->push_back(std::move(prepared));
    }
    return ReportResult::success();
}

QFont reportFont(const QString &name, int pointSize)
{
    // "宋体" is a Song (serif) face; the set-up installs Noto's CJK faces, and
    // any other name falls back on them for Chinese text.
    QStringList families;
    if (!name.isEmpty())
        families << name;
    families << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("Noto Sans CJK SC");
    QFont font;
    font.setFamilies(families);
    font.setPointSize(std::max(1, pointSize));
    return font;
}

double reportTextWidth(const QString &text, const QString &fontName, int pointSize)
{
    // Measured at 100 pixels a point, so that no screen resolution or hinting
    // at a small size enters the width.
    QFont font = reportFont(fontName, pointSize);
    font.setPixelSize(100 * std::max(1, pointSize));
    const double points = QFontMetricsF(font).horizontalAdvance(text) / 100.0;
    return points * 25.4 / 72.0 / kReportUnitMm;
}

void paintReportItem(QPainter &painter, const PreparedItem &item, double pixelsPerUnit)
{
    const double s = pixelsPerUnit;
    const QRectF box(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
    switch (item.kind) {
    case ReportObject::Kind::Line: {
        // About 0.26 mm wide, never thinner than one device pixel; ends on
        // whole pixels so that a line lands on the row its top computes to.
        QPen pen(Qt::black);
        pen.setWidth(std::max(1, static_cast<int>(std::lround(s * 0.26 / kReportUnitMm))));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(std::round(box.left()), std::round(box.top())),
                         QPointF(std::round(box.left() + box.width()), std::round(box.top() + box.height())));
        break;
    }
    case ReportObject::Kind::Picture:
        if (!item.picture.isNull())
            painter.drawImage(box.normalized(), item.picture);
        break;
    case ReportObject::Kind::Memo: {
        // Font sizes are points on paper: scale them by how far this drawing
        // is from the device's own resolution (1 when printing).
        QFont font = reportFont(item.fontName, item.fontSize);
        const double deviceScale = reportPixelsPerUnit(painter.device()->logicalDpiY());
        font.setPointSizeF(item.fontSize * s / deviceScale);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Lines are laid out on the em of the size asked for, as 宋体's own
        // metrics do (ideographs fill the em from the top of the box), not
        // on the much taller line box of the fallback CJK face: a text of a
        // row's height then stays within its row.
        const double em = item.fontSize * s / kReportUnitMm * 25.4 / 72.0;
        const double lineHeight = em * kReportLineSpacing;
        const double ascent = painter.fontMetrics().ascent();
        const int flags =
            Qt::AlignTop | textAlignment(item.bandAlign) | Qt::TextDontClip | Qt::TextSingleLine;
        double width = std::max(0.0, box.width());
        const bool cut = item.textRight != std::numeric_limits<int>::max();
        if (cut) {
            // Aligned within the cell, and nothing beyond its edge, even where
            // the device's glyphs come out a little wider than measured.
            const double right = item.textRight * s;
            width = std::max(0.0, std::min(width, right - box.left()));
            painter.save();
            painter.setClipRect(QRectF(right - 1e7, -1e7, 1e7, 2e7), Qt::IntersectClip);
        }
        for (int i = 0; i < item.lines.size(); ++i) {
            const double baseline = box.top() + i * lineHeight + em * kReportBaseline;
            painter.drawText(QRectF(box.left(), baseline - ascent, width, lineHeight), flags,
                             item.lines.at(i));
        }
        if (cut)
            painter.restore();
        break;
    }
    }
}

void paintPreparedPage(QPainter &painter, const PreparedPage &page)
{
    const double s = reportPixelsPerUnit(painter.device()->logicalDpiX());
    for (const PreparedItem &item : page.items)
        paintReportItem(painter, item, s);
}

QPageLayout reportPageLayout(const PreparedPage &page)
{
    const double width = page.paperWidth / 10.0;
    const double height = page.paperHeight / 10.0;
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter);
    const auto orientation = width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

ReportResult exportReportPdf(const std::vector<PreparedPage> &pages, const QString &fileName)
{
    if (pages.empty())
        return ReportResult::failure(QStringLiteral("报表没有页面，无法输出"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return ReportResult::failure(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("KovraTest"));
        writer.setPageLayout(reportPageLayout(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return ReportResult::failure(QStringLiteral("无法写入文件 %1").arg(fileName));
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(reportPageLayout(pages[i]));
                writer.newPage();
            }
            paintPreparedPage(painter, pages[i]);
        }
        painter.end();
    }
    if (!file.commit())
        return ReportResult::failure(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    return ReportResult::success();
}
