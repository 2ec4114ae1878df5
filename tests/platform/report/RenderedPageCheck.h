#pragma once
// Checks of a prepared report page as it prints at 300 dpi: the page is
// painted into an image with a white border around the paper, once with
// everything, once with its texts only and once with its rules only; and
// each text on its own, to see where its ink lies.

#include "platform/report/ReportRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// What printers leave unprinted at the paper's edges, at most: the
// printable area of these checks is the paper less this on every side.
inline constexpr double kPrinterEdgeMm = 5.0;

struct RenderedPageCheck
{
    int inkOutsidePaper = 0;     // dark pixels beyond the paper's edges
    int inkOutsidePrintable = 0; // dark pixels between the printable area and the edges
    int textCrossedByRules = 0;  // pixels where a text and a rule both lie
    int textIntoNextCell = 0;    // texts whose ink reaches over a rule or into another text's
    int ink = 0;                 // dark pixels on the paper
};

inline bool renderedPageDark(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// kinds: which items to paint (texts, rules, pictures).
inline QImage renderPageAt300Dpi(const PreparedPage &page, int border, bool texts, bool rules, bool pictures)
{
    const double pixelsPerMm = 300 / 25.4;
    const int width = int(std::ceil(page.paperWidth / 10.0 * pixelsPerMm)) + 2 * border;
    const int height = int(std::ceil(page.paperHeight / 10.0 * pixelsPerMm)) + 2 * border;
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(border, border);
    const double s = reportPixelsPerUnit(300);
    for (const PreparedItem &item : page.items) {
        const bool wanted = item.kind == ReportObject::Kind::Memo   ? texts
                            : item.kind == ReportObject::Kind::Line ? rules
                                                                    : pictures;
        if (wanted)
            paintReportItem(painter, item, s);
    }
    painter.end();
    return image;
}

// The box around a text's ink on the page at 300 dpi (page pixels, no
// border), painted alone; empty when it leaves no ink.
inline QRect renderedTextInk(const PreparedItem &item)
{
    const double s = reportPixelsPerUnit(300);
    const double em = item.fontSize * 25.4 / 72.0 / kReportUnitMm;
    // Wide enough for the longest line, whichever way it is aligned.
    double longest = 0;
    for (const QString &line : item.lines)
        longest = std::max(longest, reportTextWidth(line, item.fontName, item.fontSize));
    if (longest <= 0)
        return {};
    const double reach = 1.5 * longest + 2 * em;
    const bool fromLeft = item.bandAlign == BandAlign::None || item.bandAlign == BandAlign::Left;
    const double before = fromLeft ? em : reach;
    const QRectF area((item.rect.left() - before) * s, (item.rect.top() - em) * s,
                      (std::max(0, item.rect.width()) + before + reach) * s,
                      ((item.lines.size() + 2) * em * kReportLineSpacing + std::max(0, item.rect.height())) *
                          s);
    const QRect pixels = area.toAlignedRect();
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-pixels.topLeft());
    paintReportItem(painter, item, s);
    painter.end();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (renderedPageDark(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(pixels.topLeft());
}

// Texts that reach out of their cells: a text whose ink reaches into
// another's, or over a rule (a rule that runs through the box around its
// ink, even between two characters).
inline int textsIntoNextCell(const PreparedPage &page)
{
    const double s = reportPixelsPerUnit(300);
    std::vector<QRect> inks;
    for (const PreparedItem &item : page.items) {
        if (item.kind == ReportObject::Kind::Memo) {
            const QRect ink = renderedTextInk(item);
            if (!ink.isEmpty())
                inks.push_back(ink);
        }
    }
    int count = 0;
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j)
            count += inks[i].intersects(inks[j]);
    for (const PreparedItem &item : page.items) {
        if (item.kind != ReportObject::Kind::Line)
            continue;
        // The rule as painted: its pixels from one end to the other.
        const QPoint a(int(std::round(item.rect.left() * s)), int(std::round(item.rect.top() * s)));
        const QPoint b(int(std::round((item.rect.left() + item.rect.width()) * s)),
                       int(std::round((item.rect.top() + item.rect.height()) * s)));
        const QRect rule = QRect(a, b).normalized();
        for (const QRect &ink : inks) {
            const bool vertical = rule.width() <= 1;
            const bool through = vertical ? rule.left() > ink.left() && rule.left() < ink.right() &&
                                                rule.top() < ink.bottom() && rule.bottom() > ink.top()
                                          : rule.top() > ink.top() && rule.top() < ink.bottom() &&
                                                rule.left() < ink.right() && rule.right() > ink.left();
            count += through;
        }
    }
    return count;
}

// edgeMm: the printable area is the paper less this on every side.
inline RenderedPageCheck checkPageAt300Dpi(const PreparedPage &page, double edgeMm)
{
    const int border = 80;
    const double pixelsPerMm = 300 / 25.4;
    const QImage all = renderPageAt300Dpi(page, border, true, true, true);
    const QImage texts = renderPageAt300Dpi(page, border, true, false, false);
    const QImage rules = renderPageAt300Dpi(page, border, false, true, false);
    const int paperRight = border + int(std::floor(page.paperWidth / 10.0 * pixelsPerMm));
    const int paperBottom = border + int(std::floor(page.paperHeight / 10.0 * pixelsPerMm));
    const int margin = int(std::floor(edgeMm * pixelsPerMm));
    RenderedPageCheck check;
    for (int y = 0; y < all.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(all.constScanLine(y));
        const auto *t = reinterpret_cast<const QRgb *>(texts.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(rules.constScanLine(y));
        for (int x = 0; x < all.width(); ++x) {
            if (renderedPageDark(t[x]) && renderedPageDark(r[x]))
                ++check.textCrossedByRules;
            if (!renderedPageDark(a[x]))
                continue;
            if (x < border || y < border || x >= paperRight || y >= paperBottom)
                ++check.inkOutsidePaper;
            else if (x < border + margin || y < border + margin || x >= paperRight - margin ||
                     y >= paperBottom - margin)
                ++check.inkOutsidePrintable;
            else
                ++check.ink;
        }
    }
    check.textIntoNextCell = textsIntoNextCell(page);
    return check;
}

// A page that fits its paper: no ink beyond the paper or its printable area,
// no text crossed by a rule or reaching into the next cell, and not an empty
// sheet.
inline void expectPageFitsItsPaper(const PreparedPage &page)
{
    const RenderedPageCheck check = checkPageAt300Dpi(page, kPrinterEdgeMm);
    EXPECT_EQ(check.inkOutsidePaper, 0);
    EXPECT_EQ(check.inkOutsidePrintable, 0);
    EXPECT_EQ(check.textCrossedByRules, 0);
    EXPECT_EQ(check.textIntoNextCell, 0);
    EXPECT_GT(check.ink, 0); // no empty sheet
}
