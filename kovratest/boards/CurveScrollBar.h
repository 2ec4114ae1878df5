#pragma once
// The curve board's scroll bars: a bar from 0 to 1000 whose position runs
// over the whole range and whose page size only draws the thumb, as the
// board's window arithmetic counts. QScrollBar's maximum excludes the page,
// so the shown bar runs from 0 to 1000 - page size and holds the position
// cut to that; the position itself is kept here.

#include <QScrollBar>

#include <functional>

class CurveScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    static constexpr int Minimum = 0;
    static constexpr int Maximum = 1000;

    CurveScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int Position() const { return position_; }
    // Kept within 0..1000; a change of the position runs OnChange, as a move
    // of the thumb does.
    void SetPosition(int position);
    int PageSize() const { return pageSize_; }
    int SmallChange() const { return smallChange_; }
    int LargeChange() const { return largeChange_; }
    // Minimum 0 and maximum 1000 stay; the position is not changed.
    void SetParams(int pageSize, int smallChange, int largeChange);
    void SetHint(const QString &hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }

    std::function<void()> OnChange;

private:
    void showPosition();

    int position_ = 0;
    int pageSize_ = 1000;
    int smallChange_ = 1000;
    int largeChange_ = 1000;
    bool showing_ = false;
};
