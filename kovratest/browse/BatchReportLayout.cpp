#include "kovratest/browse/BatchReportLayout.h"

#include "platform/Gbk.h"
#include "platform/report/ReportRender.h"

#include <algorithm>
#include <cmath>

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

// 12-point cell text: its em in page units.
constexpr int kCellFontSize = 12;
double cellEm()
{
    return kCellFontSize * 25.4 / 72.0 / kReportUnitMm;
}

class TableBuilder
{
public:
    TableBuilder(const BrowseSettings &s, int rowHeight, int textOffset)
        : s_(s), rowHeight_(rowHeight), textOffset_(textOffset)
    {
    }

    // One page: the head row, the rows [from, to) and the borders, over the
    // columns given by their indices and lefts.
    BatchReportObjects page(int top, const std::vector<int> &columns, const std::vector<int> &lefts,
                            const std::vector<int> &widths, const QStringList &names,
                            const std::vector<QStringList> &rows, size_t from, size_t to)
    {
        objects_ = {};
        top_ = top;
        y_ = top;
        columns_ = &columns;
        lefts_ = &lefts;
        widths_ = &widths;
        row(names);
        for (size_t r = from; r < to; ++r)
            row(rows[r]);
        borders(int(to - from));
        return std::move(objects_);
    }

private:
    int tableWidth() const
    {
        if (columns_->empty())
            return 0;
        return lefts_->back() + (*widths_)[size_t(columns_->back())] - s_.nLeft;
    }

    // One row of cells with their right-hand column lines; then the line under it.
    void row(const QStringList &texts)
    {
        for (size_t c = 0; c < columns_->size(); ++c) {
            const int k = (*columns_)[c];
            const QString text = k < texts.size() ? texts[k] : QString();
            const int left = (*lefts_)[c];
            const int width = (*widths_)[size_t(k)];
            objects_.memos.push_back(memo(QStringLiteral("Memo%1").arg(++memoCount_), text, kCellFontSize,
                                          BandAlign::None, left + 5, y_ + textOffset_, std::max(1, width - 5),
                                          rowHeight_ - textOffset_));
            line(left + width, y_, 0, rowHeight_);
        }
        y_ += rowHeight_;
        line(s_.nLeft, y_, tableWidth(), 0);
    }

    void borders(int rows)
    {
        const int height = (rows + 1) * rowHeight_;
        line(s_.nLeft, top_, tableWidth(), 0);
        line(s_.nLeft, top_, 0, height);
        line(s_.nLeft, top_ + height, tableWidth(), 0);
    }

    void line(int left, int top, int width, int height)
    {
        auto view = ReportLineView::create(QStringLiteral("Line%1").arg(++lineCount_));
        view->setBounds(left, top, width, height);
        objects_.lines.push_back(view);
    }

    const BrowseSettings &s_;
    int rowHeight_;
    int textOffset_;
    BatchReportObjects objects_;
    int memoCount_ = 0;
    int lineCount_ = 0;
    int top_ = 0;
    int y_ = 0;
    const std::vector<int> *columns_ = nullptr;
    const std::vector<int> *lefts_ = nullptr;
    const std::vector<int> *widths_ = nullptr;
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
        objects.memos.push_back(
            h.caption ? memo(name, h.text, h.size, h.align, truncated(379 - 6.8 * n), h.top, 15 * n, 40)
                      : memo(name, h.text, h.size, h.align, 20, h.top, 7 * n, 20));
    }
    return objects;
}

namespace {

// The paper's printable box and the rows' pitch, as the table sees them.
struct TablePaper
{
    int printTop = 0;
    int printRight = 0;
    int printBottom = 0; // the printable bottom, or the top of the feet where they lie higher
    int headingBottom = 0;
    int rowHeight = 0;
    int textOffset = 0;
};

TablePaper tablePaper(const BrowseSettings &s, const ReportPage &paper)
{
    TablePaper t;
    t.printTop = int(std::ceil(reportUnitsFromTenthsMm(paper.marginTop)));
    t.printRight = int(reportUnitsFromTenthsMm(paper.paperWidth() - paper.marginRight));
    t.printBottom = int(reportUnitsFromTenthsMm(paper.paperHeight() - paper.marginBottom));

    // Rows: high enough for a line of text with a little room above and below.
    const double em = cellEm();
    t.rowHeight = std::max(s.nHeight, int(std::ceil(em)) + 4);
    t.textOffset = std::min(5, int((t.rowHeight - em) / 2));

    const BatchReportObjects headings = BatchReportHeadings(s, paper.paperHeight());
    t.headingBottom = t.printTop;
    const int half = t.printBottom / 2;
    for (const auto &m : headings.memos) {
        if (m->top < half)
            t.headingBottom = std::max(t.headingBottom, m->top + m->height);
        else
            t.printBottom = std::min(t.printBottom, m->top); // the feet stay below the table
    }
    return t;
}

int lowestTop(const TablePaper &t)
{
    return t.printBottom - 2 * t.rowHeight;
}

} // namespace

int BatchReportLowestTop(const BrowseSettings &s, const ReportPage &paper)
{
    return lowestTop(tablePaper(s, paper));
}

std::vector<BatchReportObjects> BatchReportTable(const BrowseSettings &s, const ReportPage &paper,
                                                 const QStringList &names,
                                                 const std::vector<QStringList> &rows)
{
    const TablePaper t = tablePaper(s, paper);
    const int printRight = t.printRight;

    // Columns: each as wide as its widest text needs, never wider than the
    // printable width.
    const int columns = int(names.size());
    std::vector<int> widths(size_t(columns), s.nWidth);
    const int widest = std::max(s.nWidth, printRight - s.nLeft);
    for (int k = 0; k < columns; ++k) {
        double text = reportTextWidth(names[k], QStringLiteral("宋体"), kCellFontSize);
        for (const QStringList &row : rows)
            if (k < row.size())
                text = std::max(text, reportTextWidth(row[k], QStringLiteral("宋体"), kCellFontSize));
        widths[size_t(k)] = std::min(widest, std::max(s.nWidth, int(std::ceil(text)) + 10));
    }

    // The table starts at nTop, but never over the last heading text, and
    // no lower than where the head row and one row still fit. A top below
    // that would leave every sheet a single row, so the sheets that continue
    // the rows then start right below the headings.
    const int belowHeadings = t.headingBottom + 10;
    const int lowest = lowestTop(t);
    const int top = std::max(std::min(s.nTop, lowest), belowHeadings);
    const int nextTop = s.nTop > lowest ? belowHeadings : top;

    // Column groups that fit across the page, each on pages of its own. A
    // group that continues the columns starts with the first two again (批号
    // and 编号 as the grid shows them), so that its rows can be told apart.
    struct Group
    {
        std::vector<int> columns;
        std::vector<int> lefts;
    };
    const int repeated = std::min(columns, 2);
    std::vector<Group> groups;
    for (int k = 0; k < columns;) {
        Group group;
        int x = s.nLeft;
        const auto place = [&](int column) {
            group.columns.push_back(column);
            group.lefts.push_back(x);
            x += widths[size_t(column)];
        };
        if (k > 0) {
            // As many of them as leave room for the next column.
            int keep = repeated;
            const auto repeatedWidth = [&](int n) {
                int width = 0;
                for (int r = 0; r < n; ++r)
                    width += widths[size_t(r)];
                return width;
            };
            while (keep > 0 && s.nLeft + repeatedWidth(keep) + widths[size_t(k)] > printRight)
                --keep;
            for (int r = 0; r < keep; ++r)
                place(r);
        }
        const int first = k;
        while (k < columns && (k == first || x + widths[size_t(k)] <= printRight))
            place(k++);
        groups.push_back(std::move(group));
    }
    if (groups.empty())
        groups.emplace_back();

    // Rows per page below the head row.
    const auto perPage = [&](int pageTop) {
        return size_t(std::max(1, (t.printBottom - pageTop) / t.rowHeight - 1));
    };
    TableBuilder table(s, t.rowHeight, t.textOffset);
    std::vector<BatchReportObjects> pages;
    size_t from = 0;
    do {
        const int pageTop = from == 0 ? top : nextTop;
        const size_t to = std::min(rows.size(), from + perPage(pageTop));
        for (const Group &group : groups)
            pages.push_back(table.page(pageTop, group.columns, group.lefts, widths, names, rows, from, to));
        from = to;
    } while (from < rows.size());
    return pages;
}
