#pragma once
// The spring, torsion-spring and cupping boards on the data boards' fixture:
// one board made at a time, the main caption recorded, stored rows made and
// opened as the open dialog would, the control hand-over emptied.

#include "DataBoardFixture.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"

#include <QDialog>
#include <QTabWidget>
#include <QTest>

class SpringCuppingFixture : public DataBoardFixture
{
protected:
    void SetUp() override
    {
        DataBoardFixture::SetUp();
        ResetControlCommands();
        savedCaption = TDataBoardFrame::SetMainCaption;
        TDataBoardFrame::SetMainCaption = [this](const QString &text) { caption = text; };
    }
    void TearDown() override
    {
        made.reset();
        TDataBoardFrame::SetMainCaption = savedCaption;
        ResetControlCommands();
        DataBoardFixture::TearDown();
    }

    template <typename Board> Board &make(int32_t code, const char *tableName)
    {
        made.reset();
        sys.CurrentTestType = code;
        table = QString::fromUtf8(tableName);
        auto board = std::make_unique<Board>();
        Board &ref = *board;
        made = std::move(board);
        return ref;
    }
    TSpringTestData &spring() { return make<TSpringTestData>(101, "Spring"); }
    TTorsionSpringTestData &torsion() { return make<TTorsionSpringTestData>(102, "TorsionSpring"); }
    TMetalsCuppingTestData &cupping() { return make<TMetalsCuppingTestData>(17, "MetalsCupping"); }

    void shown()
    {
        made->show();
        settle();
    }

    // The Num the fixed clock gives with the counter at n.
    static QString key(int n) { return QStringLiteral("200735947") + QString::number(n); }
    QString stored(const QString &num, const char *name) { return QString::fromUtf8(blob(num, name, table)); }

    // A finished row with a curve of n points and stored results.
    void insertTested(const QString &num, int32_t n, std::map<QString, QString> values = {},
                      const ANALYSISRESULT &results = {})
    {
        recordCurve(n);
        values["Num"] = num;
        values["试验状态"] = "已完成";
        if (!values.count("试验日期"))
            values["试验日期"] = "2007-03-01";
        insertRow(table, values);
        exec("update " + DbConnection::QuoteName(table) +
                 " set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?",
             {curveBytes(n), AnalysisResultBytes(results), num});
    }

    void openRows(const QStringList &nums) { openRowsOn(*made, table, nums); }

    // The operator picks item i of a list.
    static void pick(QComboBox *combo, int i)
    {
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    static void type(QLineEdit *edit, const QString &text, bool enter = true)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }

    // The objectNames of the visible tabs' pages, in order.
    static QStringList visibleTabs(const TSpringBoard &b)
    {
        QStringList names;
        for (int i = 0; i < b.PageControl->count(); ++i)
            if (b.PageControl->isTabVisible(i))
                names << b.PageControl->widget(i)->objectName().chopped(3); // the box's "Box"
        return names;
    }

    QString table;
    QString caption = QStringLiteral("unchanged");
    std::function<void(const QString &)> savedCaption;
    std::unique_ptr<TDataBoardFrame> made;
};
