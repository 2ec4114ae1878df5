#pragma once
// The report designer ("高级"): one page of a template drawn as it prints,
// its objects listed by name, drag to move, a property panel, add a memo or a
// line, delete. It works on its own copy of the report: 保存 writes that copy
// to the template file, 关闭 leaves the file as it was (after asking whether
// a changed design is to be saved).

#include "platform/report/Report.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

// The question both designers ask before a changed design is closed.
QString UnsavedDesignText();
// Asks it ("提示", 是/否/取消): 是 runs save, which says whether the design
// was saved; 否 discards it; 取消 keeps the window. True when it may close.
bool MayCloseChangedDesign(const std::function<bool()> &save);

// The drawn page. Clicking an object selects it; dragging moves it.
class ReportDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ReportDesignCanvas(QWidget *parent = nullptr);

    void setPage(ReportPage *page);
    void setSelected(ReportObject *object);
    ReportObject *selected() const { return selected_; }
    double pixelsPerUnit() const;
    // The object drawn topmost at a point of the canvas, or nullptr.
    ReportObject *objectAt(const QPoint &point) const;

    QSize sizeHint() const override;

signals:
    void objectClicked(ReportObject *object);
    void objectMoved(ReportObject *object);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect itemRect(const ReportObject &object) const; // canvas pixels
    ReportPage *page_ = nullptr;
    ReportObject *selected_ = nullptr;
    bool dragging_ = false;
    QPoint dragStart_;
    int startLeft_ = 0;
    int startTop_ = 0;
};

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(const Report &report, const QString &fileName, QWidget *parent = nullptr);

    // The copy being designed, and whether 保存 has written it.
    const Report &report() const { return report_; }
    bool saved() const { return saved_; }
    ReportObject *selectedObject() const { return selected_; }

    // What the buttons and the list do, callable as a click would.
    void selectPage(int index);
    void selectObject(ReportObject *object);
    void addMemo();
    void addLine();
    void deleteSelected();
    bool save();
    // Whether the design differs from what was opened or last saved.
    bool designChanged() const;

    // 关闭, the window's close button and Esc: a changed design is offered
    // for saving first.
    void reject() override;

    QComboBox *PageCombo;
    QListWidget *ObjectList;
    QScrollArea *CanvasScroll;
    ReportDesignCanvas *Canvas;
    QLineEdit *NameEdit;
    QPlainTextEdit *TextEdit;
    QSpinBox *LeftSpin;
    QSpinBox *TopSpin;
    QSpinBox *WidthSpin;
    QSpinBox *HeightSpin;
    QCheckBox *VisibleCheck;
    QSpinBox *FontSizeSpin;
    QComboBox *AlignCombo;
    QPushButton *AddMemoButton;
    QPushButton *AddLineButton;
    QPushButton *DeleteButton;
    QPushButton *SaveButton;
    QPushButton *CloseButton;

private:
    void buildLayout();
    void refreshList();
    void showProperties();
    void applyName();
    void applyText();
    void applyBounds();
    void applyVisible();
    void applyFont();
    void applyAlign();
    QString freeName(const QString &stem) const;
    ReportPage *currentPage();
    void append(ReportObjectPtr object);

    Report report_;
    Report savedReport_; // as opened or last saved
    QString fileName_;
    int pageIndex_ = 0;
    ReportObject *selected_ = nullptr;
    bool saved_ = false;
    bool showing_ = false; // properties being filled in: no write-back
};
