#include "common/InputChecks.h"
#include "common/ScopedClipboardText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

TEST(InputChecks, PointAndSignAnywhereInTheText)
{
    EXPECT_FALSE(HasDecimalPoint(""));
    EXPECT_TRUE(HasDecimalPoint("12.5"));
    EXPECT_TRUE(HasDecimalPoint("."));
    EXPECT_FALSE(HasDecimalPoint("125"));
    EXPECT_TRUE(HasSign("-3"));
    EXPECT_TRUE(HasSign("1e+5"));
    EXPECT_TRUE(HasSign("12-"));
    EXPECT_FALSE(HasSign("12.5"));
    EXPECT_FALSE(HasSign(""));
}

TEST(NumericKeyAccepted, DecisionTable)
{
    struct Case
    {
        char key;
        const char *text;
        bool allowSign;
        bool accepted;
    } cases[] = {
        {'7', "", false, true},    {'0', "12.5", false, true}, {'\b', "12.5", false, true},
        {'.', "12", false, true},  {'.', "1.2", false, false}, {'.', ".", true, false},
        {'-', "-12", true, false}, {'+', "-12", true, false},  {'-', "12", true, true}, // gives "12-"
        {'+', "", true, true},     {'-', "12", false, false},  {'+', "", false, false},
        {'e', "12", true, false},  {',', "12", true, false},   {' ', "", true, false},
        {'\r', "12", true, false}, {'a', "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumericKeyAccepted(QChar(c.key), c.text, c.allowSign), c.accepted)
            << "key '" << c.key << "' on \"" << c.text << "\" signs " << c.allowSign;
}

TEST(NumericKeyAccepted, PointModes)
{
    struct Case
    {
        char key;
        const char *text;
        bool allowPoint, checkPoint;
        bool accepted;
    } cases[] = {
        // Whole numbers: no point at all, signs and digits as before.
        {'.', "", false, true, false},
        {'.', "12", false, false, false},
        {'-', "12", false, true, true},
        {'5', "-1", false, true, true},
        // A point never checked: a second and third point pass.
        {'.', "1.2", true, false, true},
        {'.', "1.2.3", true, false, true},
        {'.', "1.2", true, true, false},
        {'+', "-1.2.", true, false, false}, // the sign still once
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumericKeyAccepted(QChar(c.key), c.text, true, c.allowPoint, c.checkPoint), c.accepted)
            << "key '" << c.key << "' on \"" << c.text << "\"";
}

TEST(NumericKeyFilter, LineEditDropsASecondPointAndLettersButKeepsEditing)
{
    QLineEdit edit;
    NumericKeyFilter::install(&edit, /*allowSign=*/true);
    QTest::keyClicks(&edit, "-1.2");
    EXPECT_EQ(edit.text(), "-1.2");
    QTest::keyClicks(&edit, ".x-+3");
    EXPECT_EQ(edit.text(), "-1.23");

    // Caret keys and Backspace still work; a sign typed anywhere is refused.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, '-');
    EXPECT_EQ(edit.text(), "-1.23");
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "-1.2");
}

// A key typed over a selection is checked against the text without it: the
// point or sign it replaces is gone, one outside it stays.
TEST(NumericKeyFilter, KeyOverASelectionIsCheckedWithoutIt)
{
    QLineEdit edit;
    NumericKeyFilter::install(&edit, /*allowSign=*/true);
    const struct
    {
        const char *text;
        int start, length; // the selection
        const char *typed;
        const char *after;
    } cases[] = {
        {"2.0", 0, 3, ".5", ".5"}, {"1.5", 0, 1, ".", "1.5"}, {"-3", 0, 2, "-", "-"},
        {"-3", 1, 1, "-", "-3"},   {"2.0", 0, 3, "5", "5"},
    };
    for (const auto &c : cases) {
        edit.setText(c.text);
        edit.setSelection(c.start, c.length);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.after) << c.text << " + " << c.typed;
    }

    // The handlers that filter their own keys decide the same way.
    edit.setText("-3");
    edit.setSelection(1, 1);
    EXPECT_FALSE(EditKeyAccepted(u'-', edit, true));
    EXPECT_TRUE(EditKeyAccepted(u'5', edit, true));
    edit.selectAll();
    EXPECT_TRUE(EditKeyAccepted(u'-', edit, true));
    edit.setText("2.0");
    EXPECT_FALSE(EditKeyAccepted(u'.', edit, false));
    edit.selectAll();
    EXPECT_TRUE(EditKeyAccepted(u'.', edit, false));
    EXPECT_TRUE(EditKeyAccepted(QChar(8), edit, false));
}

TEST(NumericKeyFilter, EnterReachesTheEditOnlyWhenAsked)
{
    QLineEdit dropping, passing;
    NumericKeyFilter::install(&dropping);
    NumericKeyFilter::install(&passing, false, /*passEnter=*/true);
    int droppedReturns = 0, passedReturns = 0;
    QObject::connect(&dropping, &QLineEdit::returnPressed, [&] { ++droppedReturns; });
    QObject::connect(&passing, &QLineEdit::returnPressed, [&] { ++passedReturns; });
    QTest::keyClick(&dropping, Qt::Key_Return);
    QTest::keyClick(&passing, Qt::Key_Return);
    EXPECT_EQ(droppedReturns, 0);
    EXPECT_EQ(passedReturns, 1);
}

// A pasted text passes as typing it would: each character against the text
// as it will be, the selection it replaces gone first.
TEST(NumericTextAccepted, AsTypedInTurn)
{
    struct Case
    {
        const char *inserted, *text, *replaced;
        bool allowSign;
        bool accepted;
    } cases[] = {
        {"12.5", "10", "10", false, true},
        {"12.5", "", "", false, true},
        {"1a2", "10", "10", false, false},
        {"1a2", "", "", true, false},
        {"2.5", "1", "", false, true},
        {".5", "1.5", "", false, false},
        {"5", "1.5", "1.5", false, true},
        {"1.5", "2.0", "2.0", false, true}, // the point goes with the selection
        {".5", "2.0", "2.0", false, true},  // as a typed "." over the selection
        {".", "2.0", "2.0", false, true},
        {".", "1.5", "1", false, false}, // the point outside the selection stays
        {"-", "-3", "-3", true, true},
        {"-", "-3", "3", true, false},
        {"+", "5-", "-", true, true},
        {".5.", "2.0", "2.0", false, false},
        {"-3", "", "", true, true},
        {"-3", "", "", false, false},
        {"-1-", "", "", true, false},
        {"12\n", "", "", false, false},
        {"\b", "12", "", false, false},
        {"", "12", "12", false, true},
        {" 12", "", "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumericTextAccepted(QString::fromLatin1(c.inserted), c.text, c.replaced, c.allowSign),
                  c.accepted)
            << "\"" << c.inserted << "\" into \"" << c.text << "\" over \"" << c.replaced << "\"";
}

// Select all, copy, cut, undo and redo reach the edit; a paste by the keys
// is taken or refused whole, as its text typed would be.
TEST(NumericKeyFilter, EditShortcutsPassAndAPasteIsCheckedAsTyped)
{
    ScopedClipboardText clipboard;
    QLineEdit edit;
    NumericKeyFilter::install(&edit);
    edit.setText("10");
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), "10");
    QTest::keyClicks(&edit, "12");
    EXPECT_EQ(edit.text(), "12");

    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "12");
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "");
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12");

    const struct
    {
        const char *before;
        bool selectAll;
        const char *pasted;
        const char *after;
    } pastes[] = {
        {"10", true, "12.5", "12.5"}, {"10", true, "1a2", "10"},   {"1", false, "2.5", "12.5"},
        {"1.5", false, ".5", "1.5"},  {"1.5", false, "-2", "1.5"}, {"", false, "0.25", "0.25"},
    };
    for (const auto &p : pastes) {
        edit.setText(p.before);
        if (p.selectAll)
            edit.selectAll();
        clipboard.set(p.pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), p.after) << p.before << " + " << p.pasted;
    }
    // Shift+Insert pastes too, and is checked the same way.
    edit.setText("3");
    clipboard.set("x");
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "3");
}

// The context menu offers 粘贴 only for a text the rule takes; a drop of a
// refused text is refused.
TEST(NumericKeyFilter, ContextMenuPasteAndDropFollowTheRule)
{
    ScopedClipboardText clipboard;
    QLineEdit edit;
    NumericKeyFilter::install(&edit);
    edit.setText("10");
    const auto menuPaste = [&edit] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&edit, &event);
        auto *menu = edit.findChild<QMenu *>();
        EXPECT_NE(menu, nullptr);
        QAction *paste = menu ? LineEditPasteAction(*menu) : nullptr;
        EXPECT_NE(paste, nullptr);
        const bool enabled = paste && paste->isEnabled();
        delete menu;
        return enabled;
    };
    clipboard.set("12.5");
    EXPECT_TRUE(menuPaste());
    clipboard.set("1a2");
    EXPECT_FALSE(menuPaste());

    QMimeData data;
    data.setText(QStringLiteral("1a2"));
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(edit.text(), "10");
}
