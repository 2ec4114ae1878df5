#pragma once
// Checks of a prepared report page as it prints at 300 dpi: the page is
// painted into an image with a white border around the paper, once with
// everything, once with its texts only and once with its rules only.

#include "platform/report/ReportRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

// What printers leave unprinted at the paper's edges, at most: the
// printable area of these checks is the paper less this on every side.
inline constexpr double kPrinterEdgeMm = 5.0;

struct RenderedPageCheck
{
    int inkOutsidePaper = 0;    // dark pixels beyond the paper's edges
    int inkOutsidePrintable = 0; // dark pixels between the printable area and the edges
    int textCrossedByRules = 0; // pixels where a text and a rule both lie
    int ink = 0;                // dark pixels on the paper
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
    return check;
}

// A page that fits its paper: no ink beyond the paper or its printable area,
// no text crossed by a rule, and not an empty sheet.
inline void expectPageFitsItsPaper(const PreparedPage &page)
{
    const RenderedPageCheck check = checkPageAt300Dpi(page, kPrinterEdgeMm);
    EXPECT_EQ(check.inkOutsidePaper, 0);
    EXPECT_EQ(check.inkOutsidePrintable, 0);
    EXPECT_EQ(check.textCrossedByRules, 0);
    EXPECT_GT(check.ink, 0); // no empty sheet
}
