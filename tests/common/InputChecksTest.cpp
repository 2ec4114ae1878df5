#include "common/InputChecks.h"

#include <gtest/gtest.h>

#include <QLineEdit>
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
