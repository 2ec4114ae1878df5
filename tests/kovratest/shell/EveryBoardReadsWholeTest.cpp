// Every data board of every test type, in each entry of the data-board menu
// and each pick of its lists (shapes, wood items, spring methods and kinds),
// with every tab of its page controls: no two visible controls lie on each
// other, and every visible caption, edit and list shows its text whole in the
// board's font: a date, a batch number of 12 characters, a value of 8 digits.
// The main window's area panel holds the area text of every board.
#include "StartupFormsFixture.h"

#include "common/CodeTables.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/shell/MainFrameRules.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/RecordSetControls.h"

#include <QAbstractButton>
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

// Every fault of the board as it is shown now, each naming its controls.
QStringList faultsOf(QWidget *board)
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
        for (const Need &need : needsOf(controls[i])) {
            const int width = controls[i]->fontMetrics().horizontalAdvance(need.text);
            if (width > need.room)
                faults << QStringLiteral("%1 is %2 pixels short of \"%3\"")
                              .arg(nameOf(controls[i]))
                              .arg(width - need.room)
                              .arg(need.text);
        }
    }
    return faults;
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

    void report(TDataBoardFrame *board, const QString &entry, const QStringList &faults)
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

} // namespace readswhole
