/*
 * Drives a real report window over a fresh installation folder and database in each test, then
 * checks its widgets, messages and files. ReportInstall is declared before ReportWindow, so the
 * folder is there when the window starts and goes after it. A typical path picks a type, column
 * and value to fill TempCheckListBox, adds the ticked rows to InfoCheckListBox, and rebuilds
 * SeriesList with one curve per chosen item, in the same order. Message boxes land in w.messages,
 * so a test can demand an exact text or silence. Replaceable functions on the window stand in for
 * the picture, preview and settings dialogs.
 */
#include "kovrareport/ConfigCruvePositionForm.h"
#include "kovrareport/OverlayCurves.h"
#include "platform/Chart.h"
#include "platform/DefaultPrinter.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace kovrareport;

namespace {

// A rising tension curve of n points whose largest force is `peak` and whose
// last time is `seconds`.
QByteArray risingCurve(int n, float peak, float seconds)
{
    // Point i lies at i / (n - 1) of the way, so the last one reaches the peak and the end time
    // exactly: n = 3, peak 2.5 and 1 second give forces 0, 1.25, 2.5 at times 0, 0.5, 1. With n =
    // 1 the fraction is set to 0 to avoid dividing by zero, and the single point is all zeros.
    return makeCurve(n, [=](int i) {
        const float f = n > 1 ? float(i) / float(n - 1) : 0;
        return std::array<float, 4>{peak * f, 2 * f, 3 * f, seconds * f};
    });
}

// Hashes the file's contents, so a comparison sees a changed byte but not a changed timestamp.
QByteArray sha(const QString &path)
{
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

} // namespace

// No type is chosen at the start (index -1) and the column list is empty, yet TableName already
// reads Tension and its query is open. The column list fills once a type is picked.
TEST(KovraReportStart, ShowsBlankListsOnTensionAndReadsTheDefaults)
{
    ReportInstall install;
    ReportWindow w;
    EXPECT_FALSE(w->Terminated());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("复杂报表处理系统KovraReport1.2"));
    EXPECT_EQ(w->TestTypeComboBox->count(), 13);
    EXPECT_EQ(w->TestTypeComboBox->currentIndex(), -1);
    EXPECT_EQ(w->FieldNameComboBox->count(), 0);
    EXPECT_EQ(w->TableName, QStringLiteral("Tension"));
    EXPECT_TRUE(w.dataModule->testADOQuery->Active());
    EXPECT_TRUE(w.dataModule->MainADOConnection->Connected());
    // A first run: no section, so the defaults.
    EXPECT_EQ(w->CurveLeft, 0);
    EXPECT_EQ(w->CurveTop, 0);
    EXPECT_EQ(w->CurveWidth, 200);
    EXPECT_EQ(w->CurveHeight, 100);
    EXPECT_TRUE(w->PrintCurveCheckBox->isChecked());
    EXPECT_EQ(w->CurveTypeComboBox->currentIndex(), 0);
    EXPECT_EQ(w->CurveXMax, 0);
    EXPECT_EQ(w->CurveXValue, 5);
    EXPECT_EQ(w->StatusPanels[1]->text(), QStringLiteral("选择了0组数据"));
    EXPECT_EQ(w->StatusPanels[3]->text(), QStringLiteral("Office报表打印系统V1.1"));
    // The hint of the control under the mouse reaches panel 0.
    QStatusTipEvent hint(QStringLiteral("添加数据"));
    // The event goes straight to the window, so the test needs no mouse over a control.
    QApplication::sendEvent(w.window.get(), &hint);
    EXPECT_EQ(w->StatusPanels[0]->text(), QStringLiteral("添加数据"));
    EXPECT_EQ(w->StatusPanels[2]->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(w.messages.shown.empty());
}

// The message keeps its sentence and says on the next line what is wrong:
// no file, no installation folder, or a folder where the file should be.
TEST(KovraReportStart, NoDatabaseOrNoFolderEndsTheProgramWithoutCreatingOne)
{
    // The three cases differ in what the start finds: a folder without the file, no registered
    // folder at all, and a directory bearing the database's name.
    enum class Case { Missing, Unregistered, Folder };
    for (const Case c : {Case::Missing, Case::Unregistered, Case::Folder}) {
        ReportInstall install;
        const QString path = QDir::toNativeSeparators(install.databasePath());
        // Removed in all three cases: mkdir below needs the name free, and in the Unregistered
        // case the reason must still be the lacking folder, not the lacking file.
        QFile::remove(install.databasePath());
        QString reason = "找不到文件“" + path + "”";
        if (c == Case::Unregistered) {
            // Set before the window is made, because the lookup of the installation folder happens
            // during its start.
            install.env.set("KOVRATEST_REGISTRY", (install.dir.path() + "/none.ini").toUtf8());
            reason = "没有设置安装目录";
        } else if (c == Case::Folder) {
            ASSERT_TRUE(QDir().mkdir(install.databasePath()));
            reason = "“" + path + "”是一个文件夹，不是数据库文件";
        }
        ReportWindow w;
        EXPECT_TRUE(w->Terminated());
        EXPECT_EQ(w.messages.texts(),
                  QStringList{QStringLiteral("与数据库连接未成功，请检查数据库是否存在!\n") + reason});
        EXPECT_EQ(w.messages.shown.at(0).caption, QStringLiteral("警告对话框"));
        // SQLite by default creates a file that it is asked to open and does not find, so a failed
        // start must leave nothing behind. QFile::exists is true for a directory too, which is why
        // the Folder case expects true in both checks.
        EXPECT_EQ(QFileInfo(install.databasePath()).isDir(), c == Case::Folder);
        EXPECT_EQ(QFile::exists(install.databasePath()), c == Case::Folder);
    }
}

// Puts one specimen in each table under a batch made from the type's code, so finding that batch
// proves that the right table was read. Code 100, for example, must list "■人造板-B100-1".
TEST(KovraReportQueries, EachTypeOpensItsTableColumnsAndPrefix)
{
    // The rows stand in the order of the type list, since i picks the list entry, the row here and
    // the ReportTestTypes entry alike. Place and code are different numbers: place 10 has code 100
    // and place 12 has code 201.
    struct Case
    {
        const char *table;
        int code;
        const char *prefix;
    } cases[] = {
        {"Tension", 1, "■抗拉"},
        {"Compress", 2, "■抗压"},
        {"Bend", 3, "■抗弯"},
        {"Shear", 4, "■抗剪"},
        {"WheelCompress", 5, "■车轮静压"},
        {"Peel", 6, "■剥离"},
        {"SteelStrand", 7, "■钢绞线"},
        {"SteelWireStrand", 8, "■钢丝"},
        {"VehicleWire", 9, "■插接器"},
        {"Tear", 10, "■撕裂"},
        {"Wood", 100, "■人造板"},
        {"Spring", 200, "■弹簧"},
        {"TorsionSpring", 201, "■扭转弹簧"},
    };
    ReportInstall install;
    for (const Case &c : cases)
        install.addSpecimen(c.table, QStringLiteral("B%1").arg(c.code), "1", {});
    ReportWindow w;
    for (int i = 0; i < 13; ++i) {
        const Case &c = cases[i];
        w.chooseType(i);
        EXPECT_EQ(w->TableName, QString::fromLatin1(c.table));
        EXPECT_EQ(w->SysPara->CurrentTestType, c.code);
        // The text columns of the type's own table, from the second on.
        QStringList expected = SpecimenColumns(ReportTestTypes[size_t(i)].testCode).mid(1);
        // These two columns exist in the table but are not offered for searching.
        expected.removeAll("curve");
        expected.removeAll("analysis");
        QStringList listed;
        for (int k = 0; k < w->FieldNameComboBox->count(); ++k)
            listed << w->FieldNameComboBox->itemText(k);
        EXPECT_EQ(listed, expected) << c.table;
        w.chooseColumn("批号");
        w.chooseValue(QStringLiteral("B%1").arg(c.code));
        EXPECT_EQ(ReportWindow::texts(w->TempCheckListBox),
                  QStringList{QString::fromUtf8(c.prefix) + QStringLiteral("-B%1-1").arg(c.code)});
        // The item carries its type code besides its text, which lets it be traced to its own
        // table after another type is chosen.
        EXPECT_EQ(TMainReport::KeyOfItem(w->TempCheckListBox->item(0)).code, c.code);
    }
    EXPECT_TRUE(w.messages.shown.empty());
}

// Column values go to the query as bound parameters, so quotes inside them are plain characters.
// The rows hold texts that would change the statement if they were pasted into it.
TEST(KovraReportQueries, ValuesDistinctDescendingAndBoundAsTyped)
{
    ReportInstall install;
    install.addSpecimen("Tension", "A", "1", {}, {{"材质", "Q235"}});
    install.addSpecimen("Tension", "A", "2", {}, {{"材质", "Q235"}});
    install.addSpecimen("Tension", "B", "1", {}, {{"材质", "O'Neil"}});
    install.addSpecimen("Tension", "C", "1", {}, {{"材质", "x' or '1'='1"}});
    ReportWindow w;
    w.chooseType(0);
    w.chooseColumn("材质");
    QStringList values;
    for (int i = 0; i < w->FieldDataComboBox->count(); ++i)
        values << w->FieldDataComboBox->itemText(i);
    // Four rows give three values, because both rows of batch A share Q235. Descending by
    // character code, x comes before Q and Q before O.
    EXPECT_EQ(values, (QStringList{"x' or '1'='1", "Q235", "O'Neil"}));

    w.chooseValue("Q235");
    EXPECT_EQ(ReportWindow::texts(w->TempCheckListBox), (QStringList{"■抗拉-A-1", "■抗拉-A-2"}));
    // Specimens found by a query arrive ticked, ready to be added without further clicks.
    for (int i = 0; i < w->TempCheckListBox->count(); ++i)
        EXPECT_EQ(w->TempCheckListBox->item(i)->checkState(), Qt::Checked);
    // A value with an apostrophe finds its own row and nothing else.
    w.chooseValue("O'Neil");
    EXPECT_EQ(ReportWindow::texts(w->TempCheckListBox), QStringList{"■抗拉-B-1"});
    // Pasted into the statement, this text would make the condition true for all four rows; bound,
    // it equals the value of C-1 alone.
    w.chooseValue("x' or '1'='1");
    EXPECT_EQ(ReportWindow::texts(w->TempCheckListBox), QStringList{"■抗拉-C-1"});

    // A column that is not a text column of the current table runs no query.
    w->FieldNameComboBox->addItem("curve");
    w->FieldNameComboBox->addItem("批号 from Tension; --");
    // A column name cannot be a bound parameter in SQL, so it has to be matched against the
    // table's text columns before use. The first name is a real column of the wrong kind; the
    // second merely begins with a valid one.
    for (const QString &column : {QStringLiteral("curve"), QStringLiteral("批号 from Tension; --")}) {
        w->FieldNameComboBox->setCurrentText(column);
        // The handler is called directly: setCurrentText emits no activated signal, as a user's
        // choice would.
        w->FieldNameComboBoxSelect();
        EXPECT_EQ(w->FieldDataComboBox->count(), 0) << column.toStdString();
        w->FieldDataComboBox->setCurrentText("A");
        w->FieldDataComboBoxSelect();
        EXPECT_EQ(w->TempCheckListBox->count(), 0);
    }
    EXPECT_TRUE(w.messages.shown.empty());
}

TEST(KovraReportChosen, AddRepeatedAddDeleteAndTick)
{
    ReportInstall install;
    // The peaks 10, 12 and 30 all differ, so maxYValue tells which specimen a series was read
    // from.
    install.addSpecimen("Tension", "A", "1", risingCurve(50, 10, 20));
    install.addSpecimen("Tension", "A", "2", risingCurve(50, 12, 25));
    install.addSpecimen("Compress", "A", "1", risingCurve(50, 30, 40));
    ReportWindow w;
    w.addByValue(0, "批号", "A");
    EXPECT_EQ(ReportWindow::texts(w->InfoCheckListBox), (QStringList{"■抗拉-A-1", "■抗拉-A-2"}));
    EXPECT_EQ(w->StatusPanels[1]->text(), QStringLiteral("选择了2组数据"));
    ASSERT_EQ(w->SeriesList.size(), 2u);

    // Unticked stays unticked on a repeated add; nothing is added twice.
    w->InfoCheckListBox->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w->SeriesList[0]->isVisible());
    // TempCheckListBox still holds the same two ticked specimens, so this click offers both again.
    w->AddSpeedBtnClick();
    EXPECT_EQ(w->InfoCheckListBox->count(), 2);
    EXPECT_EQ(w->InfoCheckListBox->item(0)->checkState(), Qt::Unchecked);
    // A rebuild shows every curve, whatever the ticks.
    EXPECT_TRUE(w->SeriesList[0]->isVisible());
    // The item is still unticked while its curve shows after the rebuild. Setting Unchecked again
    // would be no change and send no signal, so the tick has to go on and then off to hide the
    // curve.
    w->InfoCheckListBox->item(0)->setCheckState(Qt::Checked);
    w->InfoCheckListBox->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w->SeriesList[0]->isVisible());

    // Another type beside them, read from its own table.
    w.addByValue(1, "批号", "A");
    // A new type is appended behind the earlier items; choosing it does not clear what was chosen
    // before.
    EXPECT_EQ(ReportWindow::texts(w->InfoCheckListBox), (QStringList{"■抗拉-A-1", "■抗拉-A-2", "■抗压-A-1"}));
    ASSERT_EQ(w->SeriesList.size(), 3u);
    EXPECT_EQ(w->SeriesList[2]->maxYValue(), 30.0);
    EXPECT_EQ(w->SeriesList[1]->maxYValue(), 12.0);
    // Colours follow the place in the list.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->SeriesList[size_t(i)]->colour(), CurveColor(i));
        EXPECT_EQ(w->InfoCheckListBox->item(i)->foreground().color(), CurveColor(i));
    }

    // Delete takes the ticked ones (the unticked first item stays).
    w->DelSpeedBtnClick();
    EXPECT_EQ(ReportWindow::texts(w->InfoCheckListBox), QStringList{"■抗拉-A-1"});
    ASSERT_EQ(w->SeriesList.size(), 1u);
    EXPECT_EQ(w->SeriesList[0]->maxYValue(), 10.0);
    // The chart is counted apart from SeriesList, so a curve left on the chart after its list
    // entry has gone would show up here.
    EXPECT_EQ(w->MutiCurveChart->seriesCount(), 1);
    // Nothing ticked: nothing removed, the chart still rebuilt.
    w->DelSpeedBtnClick();
    EXPECT_EQ(w->InfoCheckListBox->count(), 1);
    EXPECT_EQ(w->MutiCurveChart->seriesCount(), 1);
}

// Batch "A-1" with number "5" and batch "A" with number "1-5" give the same item text. Splitting
// that text at the dashes could not tell them apart, so the key has to travel with the item.
TEST(KovraReportChosen, BatchWithDashAndMemoFromTheItemsOwnTable)
{
    ReportInstall install;
    install.addSpecimen("Tension", "A-1", "5", risingCurve(10, 5, 10), {{"材质", "first"}});
    install.addSpecimen("Tension", "A", "1-5", risingCurve(10, 8, 10), {{"材质", "second"}});
    ReportWindow w;
    // Searching by number finds one row at a time: "5" matches just the first specimen and "1-5"
    // just the second. The second add must not be dropped as a repeat, although its text is equal.
    w.addByValue(0, "编号", "5");
    w.addByValue(0, "编号", "1-5");
    // Both items read "■抗拉-A-1-5"; each still stands for its own specimen.
    ASSERT_EQ(w->InfoCheckListBox->count(), 2);
    EXPECT_EQ(w->SeriesList[0]->maxYValue(), 5.0);
    EXPECT_EQ(w->SeriesList[1]->maxYValue(), 8.0);

    // The memo comes from the item's table, whatever type is chosen now.
    w.chooseType(1);
    w->InfoCheckListBox->setCurrentRow(0);
    const QStringList lines = w->InfoMemo->toPlainText().split('\n');
    // As many lines as the field list has names: the columns from the second on, less two.
    EXPECT_EQ(lines.size(), SpecimenColumns(1).size() - 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("批号：A-1"));
    EXPECT_TRUE(lines.contains(QStringLiteral("材质：first")));
    w->InfoCheckListBox->setCurrentRow(1);
    EXPECT_TRUE(w->InfoMemo->toPlainText().contains(QStringLiteral("材质：second")));

    // A specimen no longer in its table leaves the memo empty.
    DbConnection writer;
    // The row is deleted through a second connection while the window is open, so the memo can
    // turn empty only if it is read from the table on selection rather than kept from before.
    writer.Open(install.databasePath());
    writer.Execute("delete from Tension where 编号 = '5'");
    // Row 1 was current, so going to row 0 is a real change of selection and makes the memo load
    // again.
    w->InfoCheckListBox->setCurrentRow(0);
    EXPECT_EQ(w->InfoMemo->toPlainText(), QString());
}

// Offers 52 specimens against a limit of 50. Two are over, yet one message appears: the add stops
// at the first refusal instead of reporting each one.
TEST(KovraReportChosen, AddRefusesTheFiftyFirst)
{
    ReportInstall install;
    {
        // The inner block closes the writing connection before the window opens its own.
        DbConnection writer;
        writer.Open(install.databasePath());
        for (int i = 1; i <= 52; ++i)
            writer.Execute("insert into Tension (批号, 编号) values ('M', ?)", {QString::number(i)});
    }
    ReportWindow w;
    w.addByValue(0, "批号", "M");
    EXPECT_EQ(w->InfoCheckListBox->count(), 50);
    // These rows were inserted without a curve, and still each chosen item gets its series.
    EXPECT_EQ(w->SeriesList.size(), 50u);
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_EQ(w.messages.shown[0].caption, QStringLiteral("提示"));
    // The seventeenth and later are black, on the chart and in the list.
    EXPECT_EQ(w->SeriesList[15]->colour(), QColor(0, 78, 152));
    // Index 15 above is the last with a colour of its own; 16 and 49 are the first and last of the
    // black ones here.
    for (int i : {16, 49}) {
        EXPECT_EQ(w->SeriesList[size_t(i)]->colour(), QColor(Qt::black));
        EXPECT_EQ(w->InfoCheckListBox->item(i)->foreground().color(), QColor(Qt::black));
    }
}

TEST(KovraReportCurves, TypesMaximaOrderAndBadCurves)
{
    ReportInstall install;
    // Displacement runs back after the peak: drawn as recorded.
    install.addSpecimen("Tension", "C", "1", makeCurve(4, [](int i) {
                            // Forces are 0, 9, 18, 27 and times 0, 12.4, 24.8, 37.2, while the
                            // third value falls from 4 back to 3 at the end. That makes this curve
                            // unsorted when drawn over displacement.
                            const float stroke[] = {0, 2, 4, 3};
                            return std::array<float, 4>{9.0f * i, 0.1f * i, stroke[i], 12.4f * i};
                        }));
    install.addSpecimen("Tension", "C", "2", QByteArray("not a curve"));
    install.addSpecimen("Tension", "C", "3", QByteArray());
    install.addSpecimen("Tension", "C", "4", risingCurve(3, 2.5f, 1));
    ReportWindow w;
    w.addByValue(0, "批号", "C");
    ASSERT_EQ(w->SeriesList.size(), 4u);
    // A curve that cannot be read, or is empty, gives a series without points instead of none at
    // all. Otherwise the later series would shift and no longer match their items by index.
    EXPECT_EQ(w->SeriesList[1]->count(), 0);
    EXPECT_EQ(w->SeriesList[2]->count(), 0);
    EXPECT_EQ(w->SeriesList[3]->count(), 3);
    EXPECT_EQ(w->SeriesList[0]->name(), QStringLiteral("■抗拉-C-1"));
    // 试验力-时间: largest time 37.2 gives 40, largest force 27 gives 30.
    EXPECT_EQ(w->CurveXMax, 40);
    EXPECT_EQ(w->CurveYMax, 30);
    EXPECT_EQ(w->MutiCurveChart->bottomAxis().maximum(), 40);
    EXPECT_EQ(w->MutiCurveChart->leftAxis().maximum(), 30);
    EXPECT_EQ(w->MutiCurveChart->leftAxis().minimum(), 0);
    // The axis step is a tenth of the range: 40 / 10 = 4.
    EXPECT_DOUBLE_EQ(w->MutiCurveChart->bottomAxis().increment(), 4);
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    w->CurveTypeComboBox->setCurrentIndex(2); // 试验力-位移
    w->CurveTypeComboBoxSelect();
    const ChartSeries *first = w->SeriesList[0];
    ASSERT_EQ(first->count(), 4);
    // Were the points sorted by x, the 3 would move to index 2 and take its force of 27 along, and
    // the line would no longer run back.
    EXPECT_EQ(first->xValue(2), 4);
    EXPECT_EQ(first->xValue(3), 3);
    EXPECT_EQ(first->yValue(3), 27);
    // The maximum is the largest displacement over all the curves, not the last one recorded.
    // Being a round figure already, 4 is not raised as 37.2 was to 40.
    EXPECT_EQ(w->CurveXMax, 4);
}

TEST(KovraReportCurves, ZoomPanAndUndoZoom)
{
    ReportInstall install;
    install.addSpecimen("Tension", "Z", "1", risingCurve(20, 37.2f, 94));
    ReportWindow w;
    w.addByValue(0, "批号", "Z");
    ChartAxis &x = w->MutiCurveChart->bottomAxis();
    ChartAxis &y = w->MutiCurveChart->leftAxis();
    // Time 94 and force 37.2 are rounded up to 100 and 40, the ranges that the zoom figures below
    // start from.
    ASSERT_EQ(x.maximum(), 100);
    ASSERT_EQ(y.maximum(), 40);

    w->MutiZoomSpeedBtn->click();
    // Zooming divides the range by 1.1 about its middle: 40 becomes about 36.36 around 20, or 1.82
    // to 38.18, and the step follows as a tenth of that, about 3.64.
    EXPECT_NEAR(y.minimum(), 20 - 20 / 1.1, 1e-9);
    EXPECT_NEAR(y.maximum(), 20 + 20 / 1.1, 1e-9);
    EXPECT_NEAR(y.increment(), 40 / 1.1 * 0.1, 1e-9);
    // Zooming in is a single action, so its button does not stay down and the selection falls back
    // to the "空选" button.
    EXPECT_TRUE(w->MutiNoSelectSpeedBtn->isChecked());
    EXPECT_FALSE(w->MutiZoomSpeedBtn->isChecked());
    w->MutiReduceSpeedBtn->click();
    // Reducing divides by 0.9 rather than multiplying by 1.1, so one step in and one step out end
    // at about 40.4, not at the 40 they began with.
    EXPECT_NEAR(y.maximum() - y.minimum(), 40 / 1.1 / 0.9, 1e-9);

    // Band zoom on, and off again by a second click.
    w->MutiCasingSelSpeedBtn->click();
    EXPECT_TRUE(w->MutiCasingSelSpeedBtn->isChecked());
    EXPECT_TRUE(w->MutiCurveChart->zoomEnabled());
    w->MutiCasingSelSpeedBtn->click();
    EXPECT_TRUE(w->MutiNoSelectSpeedBtn->isChecked());
    EXPECT_FALSE(w->MutiCurveChart->zoomEnabled());

    w->MutiPanningSpeedBtn->click();
    EXPECT_TRUE(w->MutiCurveChart->panEnabled());
    EXPECT_EQ(w->MutiCurveChart->cursor().shape(), Qt::OpenHandCursor);
    // Left drag moves the view while panning is on.
    w->MutiCurveChart->resize(400, 300);
    const double before = x.minimum();
    // Dragging 50 pixels to the left pulls later times into view, so the axis minimum must rise.
    // The press and the release both lie inside the 400 by 300 set above.
    QTest::mousePress(w->MutiCurveChart, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(w->MutiCurveChart, QPoint(150, 150));
    QTest::mouseRelease(w->MutiCurveChart, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_GT(x.minimum(), before);
    w->MutiPanningSpeedBtn->click();
    EXPECT_FALSE(w->MutiCurveChart->panEnabled());
    EXPECT_EQ(w->MutiCurveChart->cursor().shape(), Qt::ArrowCursor);

    w->MutiShowLineSpeedBtn->click();
    EXPECT_EQ(w->MutiCurveChart->cursor().shape(), Qt::CrossCursor);

    // The view wholly above the data: undo puts 0 .. maxima back.
    x.setMinMax(500, 900);
    // Here x lies past the data's 100 and y below 0, so neither range overlaps the one to be
    // restored. Setting one end at a time could put minimum above maximum on the way: a new y
    // minimum of 0 exceeds the old maximum of -50, and a new x maximum of 100 is under the old
    // minimum of 500.
    y.setMinMax(-90, -50);
    w->MutiUndoZoomSpeedBtn->click();
    EXPECT_EQ(x.minimum(), 0);
    EXPECT_EQ(x.maximum(), 100);
    EXPECT_EQ(y.minimum(), 0);
    EXPECT_EQ(y.maximum(), 40);
    EXPECT_TRUE(w->MutiNoSelectSpeedBtn->isChecked());
    // "空选" cannot be put up by itself.
    w->MutiNoSelectSpeedBtn->click();
    EXPECT_TRUE(w->MutiNoSelectSpeedBtn->isChecked());
}

TEST(KovraReportCurves, MarkersPrintAndPicture)
{
    ReportInstall install;
    install.addSpecimen("Tension", "P", "1", risingCurve(20, 10, 10));
    ReportWindow w;
    w.addByValue(0, "批号", "P");
    // One menu action switches the markers both ways, so triggering it twice restores the plain
    // line.
    w->MutiDispCurveDotMenu->trigger();
    EXPECT_TRUE(w->SeriesList[0]->pointerVisible());
    EXPECT_EQ(w->SeriesList[0]->pointerSize(), QSize(1, 1));
    w->MutiDispCurveDotMenu->trigger();
    EXPECT_FALSE(w->SeriesList[0]->pointerVisible());

    // No default printer: the warning, and no preview.
    const DefaultPrinterLookup old = SetDefaultPrinterLookup([] { return QStringLiteral("unknown"); });
    // The answer "unknown" from the lookup is treated as having no default printer.
    w->MutiPrintCurveSpeedBtnClick();
    EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("没有缺省打印机，请退出本系统后安装打印机...")});
    int previews = 0;
    // Counts the calls in place of opening a preview window.
    w->showPrintPreview = [&previews](Chart &) { ++previews; };
    SetDefaultPrinterLookup([] { return QStringLiteral("Office laser"); });
    w->MutiPrintCurveSpeedBtnClick();
    EXPECT_EQ(previews, 1);
    // The lookup is shared by the whole process, so the earlier one is put back for later tests. A
    // failed EXPECT does not leave the test, so this line is still reached.
    SetDefaultPrinterLookup(old);

    // The picture at the chart's on-screen size, offered in the Report folder.
    w->MutiCurveChart->resize(420, 310);
    QString offered;
    const QString picture = install.path("Report/c.bmp");
    // Answers as if the user had picked the file, and records the folder that the dialog would
    // have opened in.
    w->askPictureFile = [&](const QString &start) {
        offered = start;
        return picture;
    };
    w->MutiSaveAsBMPSpeedBtnClick();
    EXPECT_EQ(offered, install.path("Report/"));
    // Loading is tied to the BMP format, and the "BM" checked below is the signature that opens
    // such a file, so an image of another kind under a .bmp name would fail.
    const QImage saved(picture, "BMP");
    EXPECT_EQ(saved.size(), QSize(420, 310));
    EXPECT_TRUE(fileBytes(picture).startsWith("BM"));
    // One that cannot be written says so.
    w.messages.shown.clear();
    // The parent folder does not exist, so the picture cannot be created and the save has to
    // report the failure.
    w->askPictureFile = [&](const QString &) { return install.path("no such folder/c.bmp"); };
    w->MutiSaveAsBMPSpeedBtnClick();
    ASSERT_EQ(w.messages.shown.size(), 1u);
    EXPECT_TRUE(w.messages.shown[0].text.startsWith(QStringLiteral("写文件时出现错误")));
}

// Closing the window appends its section to the settings file and leaves the [System] lines
// already there byte for byte.
TEST(KovraReportSettings, FirstRunThenCloseWritesTheSection)
{
    ReportInstall install;
    writeFileBytes(install.path("KovraTest.ini"), "[System]\r\nMachineType=0\r\n");
    install.addSpecimen("Tension", "S", "1", risingCurve(20, 37.2f, 2.5f));
    {
        ReportWindow w;
        w.addByValue(0, "批号", "S");
        // A float cannot hold 2.3 exactly; the nearest one, written with 15 significant digits, is
        // the 2.29999995231628 expected in the file.
        w->CurveXValue = 2.3f;
        // Closing is what saves the settings, and the end of the block destroys the window before
        // the file is read.
        w->close();
    }
    // The two maxima come from the curve that was added: time 2.5 rounds up to 3 and force 37.2 to
    // 40. The other values are the defaults, apart from CurveXValue.
    EXPECT_EQ(
        fileBytes(install.path("KovraTest.ini")),
        "[System]\r\nMachineType=0\r\n[ComplexReport]\r\nCurveLeft=0\r\nCurveTop=0\r\nCurveWidth=200\r\n"
        "CurveHeight=100\r\nCurveXMax=3\r\nCurveYMax=40\r\nCurveXValue=2.29999995231628\r\nCurveYValue=5\r\n"
        "PrintCurveCheckBox=1\r\nCurveType=0\r\n");
}

TEST(KovraReportSettings, StoredValuesAndAnUnknownCurveType)
{
    ReportInstall install;
    // Every number differs from its default and from the others, except that CurveType repeats
    // CurveLeft's 7, so a value read from the wrong key would show. A CurveType of 7 is no entry
    // of the list and falls back to the first.
    writeFileBytes(
        install.path("KovraTest.ini"),
        "[ComplexReport]\r\nCurveLeft=7\r\nCurveTop=8\r\nCurveWidth=300\r\nCurveHeight=150\r\n"
        "CurveXMax=99\r\nCurveYMax=98\r\nCurveXValue=3\r\nCurveYValue=4\r\nPrintCurveCheckBox=0\r\n"
        "CurveType=7\r\n");
    ReportWindow w;
    EXPECT_EQ(w->CurveLeft, 7);
    EXPECT_EQ(w->CurveTop, 8);
    EXPECT_EQ(w->CurveWidth, 300);
    EXPECT_EQ(w->CurveHeight, 150);
    EXPECT_FALSE(w->PrintCurveCheckBox->isChecked());
    EXPECT_EQ(w->CurveTypeComboBox->currentIndex(), 0);
    // The four floats start every run afresh.
    EXPECT_EQ(w->CurveXMax, 0);
    EXPECT_EQ(w->CurveYMax, 0);
    EXPECT_EQ(w->CurveXValue, 5);
    EXPECT_EQ(w->CurveYValue, 5);
    w->CurveTypeComboBox->setCurrentIndex(3);
    w->SaveSettings();
    // Saving replaces the stored 99 with this run's 0: the maxima are written out but not read
    // back at the next start.
    EXPECT_TRUE(fileBytes(install.path("KovraTest.ini")).contains("CurveXMax=0\r\n"));
    EXPECT_TRUE(fileBytes(install.path("KovraTest.ini")).endsWith("PrintCurveCheckBox=0\r\nCurveType=3\r\n"));
}

TEST(KovraReportSettings, DatabaseFileUnchangedAfterASession)
{
    ReportInstall install;
    install.addSpecimen("Tension", "D", "1", risingCurve(100, 10, 10));
    install.addSpecimen("Spring", "D", "1", risingCurve(100, 20, 10));
    // Taken after the specimens are stored and before the window opens, so a difference later can
    // come only from the session.
    const QByteArray before = sha(install.databasePath());
    const QStringList filesBefore = QDir(install.root).entryList(QDir::Files);
    {
        ReportWindow w;
        w.addByValue(0, "批号", "D");
        // 11 is the place of Spring in the type list, not its code, which is 200.
        w.addByValue(11, "批号", "D");
        w->InfoCheckListBox->setCurrentRow(1);
        // Takes ticked items off the chosen list; the specimens' rows in the database stay, as the
        // hash shows.
        w->DelSpeedBtnClick();
        w->close();
    }
    EXPECT_EQ(sha(install.databasePath()), before);
    // Besides the settings file, only the engine's shared-memory index and an
    // empty log may appear beside the database: a reader writes no page.
    QStringList filesAfter = QDir(install.root).entryList(QDir::Files);
    filesAfter.removeAll("KovraTest.ini");
    filesAfter.removeAll("KovraTest.db-shm");
    // removeAll returns how many entries it removed, so the size is checked only if a log is
    // there.
    if (filesAfter.removeAll("KovraTest.db-wal"))
        EXPECT_EQ(QFileInfo(install.path("KovraTest.db-wal")).size(), 0);
    // entryList sorts by name by default, so once the extra names are gone the two lists can be
    // compared directly.
    EXPECT_EQ(filesAfter, filesBefore);
}

TEST(KovraReportDialog, ShowsTheValuesFiltersKeysAndTakesGoodInput)
{
    ReportInstall install;
    ReportWindow w;
    w->CurveXValue = 2.3f;
    w->CurveYMax = 12.5f;
    TConfigCurvePosition dialog(w.window.get());
    // Copies the window's values into the fields. It is called directly because the dialog is not
    // shown here, and after the window's values are set, or the fields would hold the old ones.
    dialog.FormShow();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("配置曲线"));
    EXPECT_EQ(dialog.WidthEdit->text(), "200");
    EXPECT_EQ(dialog.XValueEdit->text(), "2.29999995231628");
    EXPECT_EQ(dialog.YValueEdit->text(), "5");
    EXPECT_EQ(dialog.YMaxEdit->text(), "12.5");
    EXPECT_EQ(dialog.XMaxEdit->text(), "0");

    dialog.LeftEdit->clear();
    // Keys are filtered one by one: the minus, letter, plus and space are dropped, leaving 1, 2,
    // the point, 5 and 3. The filter lets a point into this whole-number field as well; whether
    // the entire text is valid is decided on OK.
    QTest::keyClicks(dialog.LeftEdit, "-1a2.5+ 3");
    EXPECT_EQ(dialog.LeftEdit->text(), "12.53");
    QTest::keyClick(dialog.LeftEdit, Qt::Key_Backspace);
    EXPECT_EQ(dialog.LeftEdit->text(), "12.5");

    dialog.LeftEdit->setText("11");
    dialog.TopEdit->setText("12");
    dialog.WidthEdit->setText("300");
    dialog.HeightEdit->setText("240");
    // This value is rounded to one decimal when taken, so 2.26 becomes 2.3, while the 876.54 of
    // XMaxEdit is kept as entered.
    dialog.XValueEdit->setText("2.26");
    dialog.YValueEdit->setText("7");
    dialog.XMaxEdit->setText("876.54");
    dialog.YMaxEdit->setText("60");
    dialog.OkBitBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(w.messages.shown.empty());
    EXPECT_EQ(w->CurveLeft, 11);
    EXPECT_EQ(w->CurveTop, 12);
    EXPECT_EQ(w->CurveWidth, 300);
    EXPECT_EQ(w->CurveHeight, 240);
    EXPECT_EQ(w->CurveXValue, 2.3f);
    EXPECT_EQ(w->CurveYValue, 7.0f);
    EXPECT_EQ(w->CurveXMax, 876.54f);
    EXPECT_EQ(w->CurveYMax, 60.0f);
    // The axis works in double and the window in float. Widening 876.54f does not give the double
    // 876.54, so the expected value goes through float too.
    EXPECT_EQ(w->MutiCurveChart->bottomAxis().maximum(), double(876.54f));
    EXPECT_EQ(w->MutiCurveChart->leftAxis().maximum(), 60);
    EXPECT_DOUBLE_EQ(w->MutiCurveChart->leftAxis().increment(), 6);
}

// OK takes all the fields or none: one bad entry brings a single message, puts the focus on that
// field and leaves the window and its chart as they were.
TEST(KovraReportDialog, ABadFieldChangesNothingAndKeepsTheDialogOpen)
{
    ReportInstall install;
    ReportWindow w;
    // With the axis starting at 20, the YMaxEdit entry of 10 is a proper number and still refused,
    // since the maximum would fall below the minimum.
    w->MutiCurveChart->leftAxis().setMinMax(20, 40);
    // Each row spoils one field: empty text, a fraction in a whole-number field, a lone point, a
    // number too large for 32 bits, two points, 1e39 beyond the float limit of about 3.4e38, and a
    // maximum under the axis minimum.
    struct Case
    {
        const char *edit;
        const char *text;
    } cases[] = {
        {"LeftEdit", ""},   {"TopEdit", "1.5"},     {"WidthEdit", "."},   {"HeightEdit", "99999999999"},
        {"XValueEdit", ""}, {"YValueEdit", "1..2"}, {"XMaxEdit", "1e39"}, {"YMaxEdit", "10"},
    };
    for (const Case &c : cases) {
        w.messages.shown.clear();
        TConfigCurvePosition dialog(w.window.get());
        dialog.FormShow();
        dialog.show();
        // Fields showing 0, LeftEdit among them, get a value that differs from the window's. A
        // CurveLeft still at 0 after OK then proves that good fields were not taken beside the bad
        // one.
        for (QLineEdit *e : dialog.findChildren<QLineEdit *>())
            if (e->text() == "0")
                e->setText("3");
        auto *bad = dialog.findChild<QLineEdit *>(c.edit);
        // setText bypasses the key filter, so texts that could not be typed, such as 1e39, reach
        // the check made on OK.
        bad->setText(c.text);
        dialog.OkBitBtnClick();
        EXPECT_EQ(w.messages.texts(), QStringList{QStringLiteral("请确认输入合法数据！")}) << c.edit;
        EXPECT_EQ(w.messages.shown.at(0).caption, QStringLiteral("警告"));
        EXPECT_EQ(dialog.result(), 0) << c.edit;
        // QDialog::Rejected is 0 as well, so the result alone cannot tell an open dialog from a
        // cancelled one; visibility does.
        EXPECT_TRUE(dialog.isVisible()) << c.edit;
        // The application has no focus widget while none of its windows is active, as may happen
        // in a test run. The dialog's own focusWidget still remembers the field that was given the
        // focus.
        EXPECT_EQ(QApplication::focusWidget() == bad || dialog.focusWidget() == bad, true) << c.edit;
        EXPECT_EQ(w->CurveLeft, 0) << c.edit;
        EXPECT_EQ(w->CurveXValue, 5) << c.edit;
        EXPECT_EQ(w->CurveYMax, 0) << c.edit;
        EXPECT_EQ(w->MutiCurveChart->leftAxis().maximum(), 40) << c.edit;
    }
    EXPECT_FALSE(CurveEditAcceptsKey('-'));
    EXPECT_FALSE(CurveEditAcceptsKey('e'));
    // Backspace arrives as a character too, and refusing it would make it impossible to correct an
    // entry.
    EXPECT_TRUE(CurveEditAcceptsKey('\b'));
}

// Clicks the real button and cancels the dialog from within runDialog, which receives it in place
// of a modal run.
TEST(KovraReportDialog, SettingsButtonRunsTheDialogOnTheWindow)
{
    ReportInstall install;
    ReportWindow w;
    QString shownWidth;
    w->runDialog = [&](QDialog &dialog) {
        // Casting to a reference throws if the button hands over another kind of dialog, so the
        // test fails at once.
        auto &config = dynamic_cast<TConfigCurvePosition &>(dialog);
        // Nothing here shows the dialog, so the 200 must already be in the field when runDialog
        // receives it.
        shownWidth = config.WidthEdit->text();
        config.CancelBitBtn->click();
        return dialog.result();
    };
    w->CurveInfoSpeedBtn->click();
    EXPECT_EQ(shownWidth, "200");
    EXPECT_EQ(w->CurveWidth, 200);
}
