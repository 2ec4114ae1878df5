/*
 * Builds the panel shared by the spring boards from a layout that lists the spring data rows and
 * the test methods. Below the header edits and lists, a tab control holds the spring data page,
 * then a preset page per method, then a result page per method. ShowMethodTabs relies on that
 * order to show the two pages of one method. Quick-new rows and changed record sets run the method
 * handler again, and RunSpringMethodSwitch does so from outside for the board of a machine type.
 */
#include "kovratest/testtypes/SpringBoards.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

namespace {

constexpr int RowPitch = 24;
constexpr int EditW = 60;
const QColor clMaroon(128, 0, 0);

// "额定力值1(N):", "分段刚度F'12(N/mm):".
QString pointCaption(const char *column, int n, const char *unit)
{
    return QString::fromUtf8(column) + QString::number(n) + QStringLiteral("(") + QString::fromUtf8(unit) +
           QStringLiteral("):");
}

QString pointColumn(const char *column, int n)
{
    return QString::fromUtf8(column) + QString::number(n);
}

QLabel *label(QWidget *page, const QString &caption, int x, int y, int w)
{
    auto *made = new QLabel(caption, page);
    made->setGeometry(x, y + 3, w, 16);
    return made;
}

DbEdit *edit(QWidget *page, const QString &column, int x, int y, int w)
{
    auto *made = new DbEdit(page);
    made->SetDataField(column);
    made->setGeometry(x, y, w, PanelEditHeight);
    TDataBoardFrame::InstallFocusColours(made);
    return made;
}

} // namespace

std::vector<SpringParaRow> SpringParaRows(bool freeHeightAndInitialTension)
{
    // Gives 12 rows, or 14 with the free height and initial tension after 规格. The constructor
    // numbers the edits in row order from 10, so 弹簧中径 becomes DBEdit1_12 without those two and
    // DBEdit1_14 with them.
    std::vector<SpringParaRow> rows{{"材质", "材质:"}, {"规格", "规格:"}};
    if (freeHeightAndInitialTension)
        rows.insert(rows.end(), {{"自由高度", "H0(mm):", "自由高度"}, {"初拉力", "F0(N):", "初拉力"}});
    rows.insert(rows.end(), {{"弹簧中径", "D(mm):", "弹簧中径"},
                             {"弹簧外径", "D2(mm):", "弹簧外径"},
                             {"簧丝直径", "d(mm):", "簧丝直径"},
                             {"有效圈数", "有效圈数:"},
                             {"总圈数", "总圈数:"},
                             {"旋绕方向", "旋绕方向:"},
                             {"弹簧节距", "弹簧节距:"},
                             {"中心垂直度", "中心垂直度:"},
                             {"热处理硬度", "热处理硬度:"},
                             {"表面处理", "表面处理:"}});
    return rows;
}

TSpringBoard::TSpringBoard(int32_t testType, const SpringBoardLayout &layout, QWidget *parent)
    : TDataBoardFrame(testType, parent), layout_(layout)
{
    const std::vector<PanelRow> header{
        {"DBEdit1_1", "批号", nullptr, "试样批号:"},
        {"DBEdit1_2", "编号", nullptr, "试样编号:"},
        {"DateTimePicker1_3", nullptr, nullptr, "试验日期:"},
        {"DBEdit1_4", "试验人", nullptr, "试验人:"},
        {"DBEdit1_5", "审核人", nullptr, "审  核:"},
        {"DBEdit1_6", "检测依据", nullptr, "检测依据:"},
        {"DBEdit1_7", "检测设备", nullptr, "检测设备:"},
        {"DBComboBox1_8", "试验方式", nullptr, "试验方式:", nullptr, layout.kindItems},
        {"DBComboBox1_9", "试验方法", nullptr, "试验方法:", nullptr, nullptr},
    };
    LayOutPanelColumn(Panel1, header, 4, 277);
    DateTimePicker1_3 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_3"));
    DatePicker = DateTimePicker1_3;
    DBComboBox1_8 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_8"));
    DBComboBox1_9 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_9"));
    // Filled in the order of layout.methods, so an index in this list is also the method index
    // that ShowMethodTabs takes.
    DBComboBox1_9->clear();
    for (const SpringMethod &method : layout.methods)
        DBComboBox1_9->addItem(QString::fromUtf8(method.item));
    // A running test keeps the manner and method it began with, in its row
    // and in the control.
    DBComboBox1_8->SetPickGuard([this] { return refusedWhileTesting(QStringLiteral("更换试验方式")); });
    DBComboBox1_9->SetPickGuard([this] { return refusedWhileTesting(QStringLiteral("更换试验方法")); });
    // Only the header edits exist at this point; those on the tabs get their focus colours in
    // edit(), so this loop has to stay ahead of the tabs.
    for (DbEdit *header : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(header);

    const int top = PanelTop + int(header.size()) * PanelRowPitch;
    PageControl = new QTabWidget(Panel1);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    PageControl->setGeometry(2, top, 278, Panel1->height() - top - 2);

    SpringParaTabSheet = addTab("SpringParaTabSheet", QStringLiteral("弹簧参数"));
    int y = 4;
    // The numbering goes on from the nine header controls above.
    int number = 10;
    for (const SpringParaRow &row : layout.para) {
        label(SpringParaTabSheet, QString::fromUtf8(row.caption), 4, y, 76)
            ->setToolTip(row.hint ? QString::fromUtf8(row.hint) : QString());
        DbEdit *made = edit(SpringParaTabSheet, QString::fromUtf8(row.column), 82, y, 160);
        made->setObjectName(QStringLiteral("DBEdit1_%1").arg(number++));
        if (row.hint)
            made->setToolTip(QString::fromUtf8(row.hint));
        y += RowPitch;
    }
    SpringParaTabSheet->resize(82 + 160 + 8, y + 4);
    // Two separate loops keep the presets ahead of the results. With three methods the presets are
    // tabs 1 to 3 and the results tabs 4 to 6, as ShowMethodTabs expects.
    for (const SpringMethod &method : layout.methods)
        buildPreset(method);
    for (const SpringMethod &method : layout.methods)
        buildResult(method);
    ShowMethodTabs(0);
}

QWidget *TSpringBoard::addTab(const char *name, const QString &caption)
{
    // A scroll box of the board's width: the operator scrolls to the limits.
    auto *box = new QScrollArea(PageControl);
    // The box gets a name of its own, so that TabSheet finds the page inside it and not the box.
    box->setObjectName(QLatin1String(name) + QStringLiteral("Box"));
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    // The scroll area takes ownership of the page. With resizing off the page keeps the size it is
    // given, so the code that fills it must call resize, or the scroll range would not cover its
    // controls.
    box->setWidget(page);
    box->setWidgetResizable(false);
    PageControl->addTab(box, caption);
    return page;
}

void TSpringBoard::buildPreset(const SpringMethod &method)
{
    QWidget *page = addTab(method.presetTab, QStringLiteral("预置参数"));
    const struct
    {
        const char *column, *unit;
    } groups[] = {
        {method.rated, method.ratedUnit}, {method.upper, method.limitUnit}, {method.lower, method.limitUnit}};
    // Three groups stand side by side, each 106 + 60 + 8 = 174 wide: they start at x 4, 178 and
    // 352, and the page ends up 526 wide.
    int x = 4;
    for (const auto &group : groups) {
        for (int n = 1; n <= SpringPointCount; ++n) {
            const int y = 4 + (n - 1) * RowPitch;
            label(page, pointCaption(group.column, n, group.unit), x, y, 104);
            edit(page, pointColumn(group.column, n), x + 106, y, EditW);
        }
        x += 106 + EditW + 8;
    }
    page->resize(x, 4 + SpringPointCount * RowPitch);
}

void TSpringBoard::buildResult(const SpringMethod &method)
{
    QWidget *page = addTab(method.resultTab, QStringLiteral("试验结果"));
    for (int n = 1; n <= SpringPointCount; ++n) {
        const int y = 4 + (n - 1) * RowPitch;
        label(page, pointCaption(method.actual, n, method.actualUnit), 4, y, 96);
        edit(page, pointColumn(method.actual, n), 102, y, EditW);
        label(page, QStringLiteral("判定:"), 170, y, 32);
        auto *judgement = new DbText(page);
        // The judgement and segment stiffness columns do not depend on the method, so each result
        // page has controls bound to the same fields.
        judgement->SetDataField(pointColumn("判定结果", n));
        judgement->setGeometry(204, y + 3, 40, 16);
        QPalette palette = judgement->palette();
        palette.setColor(QPalette::WindowText, clMaroon);
        judgement->setPalette(palette);
        // Row 2 shows F'12 from 分段刚度1 and row 3 shows F'23 from 分段刚度2; row 1 has none, since a
        // segment needs two points.
        if (n >= 2) {
            // Segment K lies between points K and K + 1.
            const int k = n - 1;
            label(page,
                  QStringLiteral("分段刚度F'%1%2(%3):")
                      .arg(k)
                      .arg(n)
                      .arg(QString::fromUtf8(layout_.stiffnessUnit)),
                  250, y, 140);
            edit(page, pointColumn("分段刚度", k), 392, y, EditW);
        }
    }
    page->resize(392 + EditW + 8, 4 + SpringPointCount * RowPitch);
}

QWidget *TSpringBoard::TabSheet(const char *name) const
{
    return PageControl->findChild<QWidget *>(QLatin1String(name));
}

DbEdit *TSpringBoard::EditOn(const char *tab, const QString &column) const
{
    // The tab narrows the search, as one column may be bound on several pages; an unknown tab or
    // column gives null.
    if (QWidget *page = TabSheet(tab))
        for (DbEdit *edit : page->findChildren<DbEdit *>())
            if (edit->DataField() == column)
                return edit;
    return nullptr;
}

DbText *TSpringBoard::TextOn(const char *tab, const QString &column) const
{
    if (QWidget *page = TabSheet(tab))
        for (DbText *text : page->findChildren<DbText *>())
            if (text->DataField() == column)
                return text;
    return nullptr;
}

void TSpringBoard::ShowMethodTabs(int i)
{
    // An index of -1, as from a list with nothing chosen, falls back to the first method.
    const int count = int(layout_.methods.size());
    if (i < 0 || i >= count)
        i = 0;
    // Tab 0 is the spring data; then the presets, then the results, in method order.
    for (int m = 0; m < count; ++m) {
        // With three methods and i = 1 the visible tabs are 0, 2 and 5.
        PageControl->setTabVisible(1 + m, m == i);
        PageControl->setTabVisible(1 + count + m, m == i);
    }
}

void TSpringBoard::QuickNewStarting()
{
    DBComboBox1_9->setCurrentIndex(0);
    // Called directly because Qt reports no index change when the list already stands at 0.
    DBComboBox1_9Change();
}

void TSpringBoard::RecordSetChanged()
{
    DBComboBox1_9Change();
    // On the board's own machine, where the next test runs with it.
    const int32_t machine =
        TestType() == TestType::TorsionSpring ? TorsionSpringMachineType : SpringMachineType;
    // Showing other rows must not run the manner handler during a test, and a list with nothing
    // chosen (-1) has no manner to apply.
    if (SysPara && SysPara->MachineType == machine && DBComboBox1_8->currentIndex() >= 0 &&
        !bTestRunning.load())
        DBComboBox1_8Change();
}

void RunSpringMethodSwitch(int32_t machineType)
{
    // Any type other than the torsion spring machine goes to the spring board; a board that does
    // not exist is passed over.
    TSpringBoard *board = nullptr;
    if (machineType == TorsionSpringMachineType)
        board = TorsionSpringTestData;
    else
        board = SpringTestData;
    if (board)
        board->DBComboBox1_9Change();
}
