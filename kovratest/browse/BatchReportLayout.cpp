#include "kovratest/browse/BatchReportLayout.h"

#include "platform/Gbk.h"

namespace {

int truncated(double value)
{
    return static_cast<int>(value);
}

std::shared_ptr<ReportMemoView> memo(const QString &name, const QString &text, int size, BandAlign align,
                                     int left, int top, int width, int height)
{
    auto view = ReportMemoView::create(name);
    view->fontName = QStringLiteral("宋体");
    view->fontSize = size;
    view->bandAlign = align;
    view->setBounds(left, top, width, height);
    view->lines = QStringList{text};
    return view;
}

class TableBuilder
{
public:
    TableBuilder(const BrowseSettings &s, int columns) : s_(s), columns_(columns) {}

    // One row of cells with their right-hand column lines; then the line under it.
    void row(const QStringList &texts)
    {
        for (int k = 0; k < columns_; ++k) {
            const QString text = k < texts.size() ? texts[k] : QString();
            objects.memos.push_back(memo(QStringLiteral("Memo%1").arg(objects.memos.size() + 1), text, 12,
                                         BandAlign::None, s_.nWidth * k + s_.nLeft + 5, cellTop_, 200, 20));
            line(s_.nLeft + (k + 1) * s_.nWidth, y_, 0, s_.nHeight);
        }
        y_ += s_.nHeight;
        cellTop_ += s_.nHeight;
        line(s_.nLeft, y_, columns_ * s_.nWidth, 0);
    }

    void borders(int rows)
    {
        const int width = columns_ * s_.nWidth;
        const int height = (rows + 1) * s_.nHeight;
        line(s_.nLeft, s_.nTop, width, 0);
        line(s_.nLeft, s_.nTop, 0, height);
        line(s_.nLeft, s_.nTop + height, width, 0);
    }

    BatchReportObjects objects;

private:
    void line(int left, int top, int width, int height)
    {
        auto view = ReportLineView::create(QStringLiteral("Line%1").arg(objects.lines.size() + 1));
        view->setBounds(left, top, width, height);
        objects.lines.push_back(view);
    }

    const BrowseSettings &s_;
    int columns_;
    int y_ = s_.nTop;
    int cellTop_ = s_.nTop + 5;
};

} // namespace

int GbkLength(const QString &text)
{
    return int(toGbk(text).size());
}

BatchReportObjects BatchReportHeadings(const BrowseSettings &s, int paperHeight)
{
    const int footTop = truncated(paperHeight * 6.4 / 18 - 20);
    struct Heading
    {
        const char *name;
        const QString &text;
        int size;
        BandAlign align;
        bool caption; // title rows: centred on the paper by their length
        int top;
    };
    const Heading headings[] = {
        {"Memo_Caption1", s.strTitle, 18, BandAlign::Center, true, s.nTitleTop},
        {"Memo_Caption2", s.strSubTitle, 16, BandAlign::Center, true, s.nTitleTop + 40},
        {"Memo_LeftHead", s.strLeftHead, 6, BandAlign::Left, false, 20},
        {"Memo_CenterHead", s.strCenterHead, 6, BandAlign::Center, false, 20},
        {"Memo_RightHead", s.strRightHead, 6, BandAlign::Right, false, 20},
        {"Memo_LeftFoot", s.strLeftFoot, 6, BandAlign::Left, false, footTop},
        {"Memo_Centerfoot", s.strCenterFoot, 6, BandAlign::Center, false, footTop},
        {"Memo_RightFoot", s.strRightFoot, 6, BandAlign::Right, false, footTop},
    };
    BatchReportObjects objects;
    for (const Heading &h : headings) {
        if (h.text.isEmpty())
            continue;
        const int n = GbkLength(h.text);
        const QString name = QLatin1String(h.name);
        objects.memos.push_back(h.caption ? memo(name, h.text, h.size, h.align, truncated(379 - 6.8 * n), h.top,
                                                 15 * n, 40)
                                          : memo(name, h.text, h.size, h.align, 20, h.top, 7 * n, 20));
    }
    return objects;
}

BatchReportObjects BatchReportTable(const BrowseSettings &settings, const QStringList &visibleNames,
                                    const std::vector<QStringList> &rows)
{
    TableBuilder table(settings, int(visibleNames.size()));
    table.row(visibleNames);
    for (const QStringList &row : rows)
        table.row(row);
    table.borders(int(rows.size()));
    return std::move(table.objects);
}
