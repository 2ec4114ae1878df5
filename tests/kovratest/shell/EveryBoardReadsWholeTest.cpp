// Every data board of every test type, in each entry of the data-board menu
// and each pick of its lists (shapes, wood items, spring methods and kinds),
// with every tab of its page controls: no two visible controls lie on each
// other, every visible control lies whole inside what its board and the
// panels around it let be seen, every visible caption, edit and list shows
// its text whole in the board's font: a date, a batch number of 12
// characters, a value of 8 digits, and a shape shows the dimension edits it
// uses and no other. The main window's area panel holds the area text of
// every board; the analysis board shows every row in its place.
#include "StartupFormsFixture.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/shell/MainFrameRules.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/RecordSetControls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <set>

namespace readswhole {

const QString BatchSample = QStringLiteral("B2026-01-001");
const QString ValueSample = QStringLiteral("12345678");
const QDate DateSample(2026, 12, 28);

// QLineEdit keeps two pixels on either side of its text and one for the cursor.
constexpr int LineEditSpare = 2 * 2 + 1;

bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w);
}

// A control's own parts (the edit inside a date picker or a list, the arrows
// of a tab bar) are not controls of the board.
bool isPartOfAControl(const QWidget *w, const QWidget *board)
{
    for (const QWidget *p = w->parentWidget(); p && p != board; p = p->parentWidget())
        if (isControl(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return QStringLiteral("caption \"%1\"").arg(label->text());
    return QString::fromLatin1(w->metaObject()->className());
}

int lineEditRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - LineEditSpare;
}

// What a control must show whole, and the room it has; none for a control
// without text of its own.
struct Need
{
    QString text;
    int room;
};

std::vector<Need> needsOf(const QWidget *w)
{
    const QFontMetrics metrics = w->fontMetrics();
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return {};
        const int indent = label->indent() > 0 ? label->indent() : 0;
        return {{label->text(), label->contentsRect().width() - 2 * label->margin() - indent}};
    }
    if (const auto *picker = qobject_cast<const QDateEdit *>(w)) {
        const QLineEdit *inner = picker->findChild<QLineEdit *>();
        if (!inner)
            return {};
        return {{DateSample.toString(picker->displayFormat()), inner->width() - LineEditSpare}};
    }
    if (const auto *edit = qobject_cast<const DbEdit *>(w))
        return {
            {edit->DataField() == QStringLiteral("批号") ? BatchSample : ValueSample, lineEditRoom(edit)}};
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return {{ValueSample, lineEditRoom(edit)}};
    if (const auto *list = qobject_cast<const QComboBox *>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        std::vector<Need> needs;
        for (int i = 0; i < list->count(); ++i)
            needs.push_back({list->itemText(i), field.width() - 2});
        return needs;
    }
    return {};
}

// Whether p is the view of a box that the operator scrolls to what lies beyond it.
bool scrollsToIt(const QWidget *p)
{
    const auto *box = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
    return box && box->viewport() == p &&
           (box->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
            box->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

// What the panels around a control, and the board itself, let be seen of
// it, in the board's coordinates; with `scrolled` what a scroll box holds
// counts as seen, as the operator scrolls to it.
QRect seenArea(const QWidget *w, const QWidget *board, bool scrolled)
{
    QRect seen(QPoint(-1 << 20, -1 << 20), QPoint(1 << 20, 1 << 20));
    for (const QWidget *p = w->parentWidget(); p && p != board; p = p->parentWidget()) {
        if (scrolled && scrollsToIt(p))
            return seen;
        seen &= QRect(p->mapTo(board, QPoint(0, 0)), p->size());
    }
    return seen & board->rect();
}

// The dimension edits a shape uses: a round bar its diameter, a plate or a
// pipe two, another shape none; the "*" stand between them. A hidden shape
// list shows none.
QStringList shapeFaultsOf(QWidget *board)
{
    static const std::map<QString, int> used{{QStringLiteral("圆材"), 1},
                                             {QStringLiteral("板材"), 2},
                                             {QStringLiteral("管材"), 2},
                                             {QStringLiteral("其他"), 0}};
    const DbComboBox *shape = nullptr;
    for (const DbComboBox *list : board->findChildren<DbComboBox *>())
        if (list->DataField() == QStringLiteral("形状"))
            shape = list;
    if (!shape)
        return {};
    int expected = 0;
    if (shape->isVisible()) {
        const auto it = used.find(shape->currentText());
        if (it == used.end())
            return {};
        expected = it->second;
    }
    int edits = 0, stars = 0;
    for (const DbEdit *edit : board->findChildren<DbEdit *>())
        if (edit->isVisible() && edit->DataField().startsWith(QStringLiteral("尺寸")))
            ++edits;
    for (const QLabel *label : board->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == QStringLiteral("*"))
            ++stars;
    if (edits == expected && stars == std::max(0, expected - 1))
        return {};
    return {QStringLiteral("shape \"%1\" shows %2 dimension edits and %3 \"*\", not %4")
                .arg(shape->isVisible() ? shape->currentText() : QStringLiteral("hidden"))
                .arg(edits)
                .arg(stars)
                .arg(expected)};
}

// Every fault of the board as it is shown now, each naming its controls;
// `scrolled`: what a scroll box reaches counts as seen.
QStringList faultsOf(QWidget *board, bool scrolled = true)
{
    // A page control lies beside the controls, never on one; a picture (the
    // title strip's, under its caption) is no control.
    std::vector<QWidget *> controls;
    for (QWidget *w : board->findChildren<QWidget *>())
        if (w->isVisible() && (isControl(w) || qobject_cast<QTabWidget *>(w)) &&
            !dynamic_cast<ImageControl *>(w) && !isPartOfAControl(w, board))
            controls.push_back(w);
    QStringList faults;
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 and %2 overlap").arg(nameOf(a), nameOf(b));
        }
        const QRect whole(controls[i]->mapTo(board, QPoint(0, 0)), controls[i]->size());
        const QRect seen = seenArea(controls[i], board, scrolled) & whole;
        if (seen != whole)
            faults << QStringLiteral("%1 is cut: %2x%3 of %4x%5 seen")
                          .arg(nameOf(controls[i]))
                          .arg(seen.width())
                          .arg(seen.height())
                          .arg(whole.width())
                          .arg(whole.height());
        for (const Need &need : needsOf(controls[i])) {
            const int width = controls[i]->fontMetrics().horizontalAdvance(need.text);
            if (width > need.room)
                faults << QStringLiteral("%1 is %2 pixels short of \"%3\"")
                              .arg(nameOf(controls[i]))
                              .arg(width - need.room)
                              .arg(need.text);
        }
    }
    return faults + shapeFaultsOf(board);
}

// The board with every tab of its page controls in front in turn.
QStringList faultsOnEveryTab(QWidget *board)
{
    QStringList faults = faultsOf(board);
    for (QTabWidget *pages : board->findChildren<QTabWidget *>()) {
        if (!pages->isVisible())
            continue;
        const int current = pages->currentIndex();
        for (int t = 0; t < pages->count(); ++t) {
            if (t == current || !pages->isTabVisible(t))
                continue;
            pages->setCurrentIndex(t);
            for (const QString &fault : faultsOf(board))
                faults << QStringLiteral("tab \"%1\": %2").arg(pages->tabText(t), fault);
        }
        pages->setCurrentIndex(current);
    }
    return faults;
}

class EveryBoardReadsWhole : public StartupFormsFixture
{
protected:
    // The board as the entry left it, then with each item of each of its
    // lists picked as the operator picks it; the first pick comes back after.
    void check(TDataBoardFrame *board, const QString &entry)
    {
        report(board, entry, faultsOnEveryTab(board));
        for (QComboBox *list : board->Panel1->findChildren<QComboBox *>()) {
            if (!list->isVisible() || qobject_cast<QLineEdit *>(list->parentWidget()))
                continue;
            const int first = list->currentIndex();
            for (int i = 0; i < list->count(); ++i) {
                pick(list, i);
                report(board,
                       QStringLiteral("%1, %2 \"%3\"").arg(entry, list->objectName(), list->itemText(i)),
                       faultsOnEveryTab(board));
            }
            pick(list, first);
        }
        areaPanel(board, entry);
    }

    static void pick(QComboBox *list, int i)
    {
        list->setCurrentIndex(i);
        emit list->activated(i);
        QCoreApplication::processEvents();
    }

    // The area text of the board, as its status step writes it, fits the panel.
    void areaPanel(TDataBoardFrame *board, const QString &entry)
    {
        if (!board->Constants().specimenCaption)
            return;
        const float saved = AnalysisResult->fSo;
        AnalysisResult->fSo = 12345678.0f;
        board->ShowSpecimenText();
        AnalysisResult->fSo = saved;
        QLabel *panel = frame->MainStatusBarPanels[1];
        const QStringList faults = faultsOf(panel->parentWidget());
        report(board, entry, faults.filter(QStringLiteral("MainStatusBarPanel")));
    }

    void report(QWidget *board, const QString &entry, const QStringList &faults)
    {
        for (const QString &fault : faults) {
            const QString line = QStringLiteral("%1, %2: %3").arg(board->objectName(), entry, fault);
            if (reported.insert(line).second)
                ADD_FAILURE() << line.toStdString();
        }
    }

    std::set<QString> reported;
};

TEST_F(EveryBoardReadsWhole, InEveryEntryAndVariant)
{
    startWith(0);
    messages.defaultAnswer = MsgAnswer::No;
    for (const TestDataMenuItem &item : TestDataMenuItems) {
        auto *action = frame->findChild<QAction *>(QLatin1String(item.item));
        ASSERT_NE(action, nullptr) << item.item;
        action->trigger();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        TDataBoardFrame *board = DataBoardOf(item.testType);
        ASSERT_NE(board, nullptr) << item.item;
        ASSERT_TRUE(board->isVisible()) << item.item;
        check(board, QString::fromLatin1(item.item));
    }
    // The wood and torsion-spring boards come up without a menu entry.
    for (const int32_t code : {100, 102}) {
        TDataBoardFrame *board = DataBoardOf(code);
        ASSERT_NE(board, nullptr) << code;
        board->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        check(board, QStringLiteral("shown"));
        board->hide();
    }
}

// In the analysis mode the analysis board shows every row of its table whole
// where the main window puts it, beside the data board and over the curve board.
TEST_F(EveryBoardReadsWhole, AnalysisBoardInItsPlace)
{
    startWith(0);
    messages.defaultAnswer = MsgAnswer::No;
    frame->AnalyseToolButtonClick();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_NE(AnalyzeData, nullptr);
    ASSERT_TRUE(AnalyzeData->isVisible());
    report(AnalyzeData, QStringLiteral("analysis mode"), faultsOf(AnalyzeData, false));

    TDataBoardFrame *data = DataBoardOf(SysPara->CurrentTestType);
    ASSERT_NE(data, nullptr);
    const QWidget *boards[] = {AnalyzeData, data, DispCurve};
    for (size_t i = 0; i < std::size(boards); ++i) {
        ASSERT_TRUE(boards[i] && boards[i]->isVisible()) << i;
        for (size_t j = i + 1; j < std::size(boards); ++j)
            EXPECT_FALSE(boards[i]->frameGeometry().intersects(boards[j]->frameGeometry()))
                << boards[i]->objectName().toStdString() << " and " << boards[j]->objectName().toStdString();
    }
}

} // namespace readswhole
