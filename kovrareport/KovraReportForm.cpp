/*
 * Runs the main window of the report program: a query lists specimens of one test table, ticked
 * ones are copied to a chosen list, and their stored curves are overlaid in a chart or written
 * with their data into an Excel or Word template. MainDataModule must exist for the queries; its
 * RepADOCommand and RepADODataSet are shared by them, so a result has to be used up before the
 * next query. ClearCurves and LoadCurves are run as a pair, since SeriesList is matched to the
 * chosen list by row. The axis maxima and the chart's placement are fields shared by the curve
 * dialog, the settings and the office output.
 */
#include "kovrareport/KovraReportForm.h"

#include "common/FileDialogRunner.h"
#include "common/InstallDir.h"
#include "common/office/OfficeRoutines.h"
#include "kovrareport/ConfigCruvePositionForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovrareport/OverlayCurves.h"
#include "platform/Chart.h"
#include "platform/DatabaseOpenReason.h"
#include "platform/DefaultPrinter.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/OfficeError.h"
#include "platform/OfficeLauncher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <new>

namespace kovrareport {

// The constructor does not set this pointer; the destructor clears it when it points at the window
// being destroyed.
TMainReport *MainReport = nullptr;

namespace {

// The three parts of a specimen key are stored in the list item under these roles, so KeyOfItem
// rebuilds the key without taking the displayed text apart.
constexpr int KeyRole = Qt::UserRole;
constexpr int BatchRole = Qt::UserRole + 1;
constexpr int NumberRole = Qt::UserRole + 2;

// This name and the one below go both into SQL and into field lookups, so they must match the
// column names of the test tables.
const QString &batchColumn()
{
    static const QString name = QStringLiteral("批号");
    return name;
}

const QString &numberColumn()
{
    static const QString name = QStringLiteral("编号");
    return name;
}

// Items start ticked: a found specimen is taken over by the add button unless the user unticks it,
// and a chosen one goes into the report. The list that the item is added to becomes its owner.
QListWidgetItem *specimenItem(const SpecimenKey &key)
{
    auto *item = new QListWidgetItem(SpecimenItemText(key));
    item->setData(KeyRole, key.code);
    item->setData(BatchRole, key.batch);
    item->setData(NumberRole, key.number);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    return item;
}

// The status tip also reaches TMainReport::event, which shows it in the first status panel.
void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The largest finite value of a series' values; `floor` when there is none.
float largestFinite(const std::vector<double> &values, float floor)
{
    // Starting at `floor` lets LoadCurves pass in the maximum of the earlier curves and get the
    // maximum over them and this one.
    float largest = floor;
    for (double v : values) {
        const float f = float(v);
        // NaN and infinity are passed over, so one broken point cannot stretch an axis without
        // end.
        if (std::isfinite(f) && f > largest)
            largest = f;
    }
    return largest;
}

} // namespace

TMainReport::TMainReport(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainReport"));
    // The steps that wait for the user are kept as callable members and the handlers go through
    // them, so one can be replaced without touching the handlers.
    runDialog = [](QDialog &dialog) { return dialog.exec(); };
    askPictureFile = [this](const QString &startFolder) {
        QFileDialog dialog(this, QStringLiteral("存储为BMP文件"), startFolder,
                           QStringLiteral("曲线BMP文件 (*.bmp)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        return RunFileDialog(dialog);
    };
    askTemplateFile = [this](const QString &title, const QString &filter, const QString &startFolder) {
        QFileDialog dialog(this, title, startFolder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return RunFileDialog(dialog);
    };
    showPrintPreview = [this](Chart &chart) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintPreviewDialog preview(&printer, this);
        // The signal comes each time the preview needs its page again, for instance after a change
        // of orientation. The chart is captured by reference, which holds because exec() below
        // returns only when the preview is closed.
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&chart](QPrinter *p) {
            QPainter painter(p);
            const QRect page = painter.viewport();
            // The chart keeps its on-screen proportions on the page.
            QSize size = chart.size();
            // A chart of 400 by 300 on a page of 2000 by 1000 becomes 1333 by 1000.
            size.scale(page.size(), Qt::KeepAspectRatio);
            // Window and viewport together map the chart's pixel coordinates onto that rectangle,
            // so the chart is drawn at its on-screen size and the painter does the enlarging.
            painter.setWindow(QRect(QPoint(0, 0), chart.size()));
            painter.setViewport(QRect(page.topLeft(), size));
            chart.draw(painter, QRect(QPoint(0, 0), chart.size()));
        });
        preview.exec();
    };
    buildControls();
    FormCreate();
}

TMainReport::~TMainReport()
{
    if (MainReport == this)
        MainReport = nullptr;
}

void TMainReport::FormCreate()
{
    // A failed allocation gives null and a message instead of an exception. The window stays
    // usable, so code that uses SysPara tests it first.
    SysPara.reset(new (std::nothrow) SYSPARA());
    if (!SysPara)
        MessageBox(QStringLiteral("内存不够！试验结果\r\n关闭无用程序!"), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
    TableName.clear();
    SeriesList.clear();
}

// `grouped` makes the button stay down when clicked. Qt does not keep such buttons exclusive here;
// chartToolClicked and pressChartTool do that.
QToolButton *TMainReport::chartToolButton(const char *name, const QString &text, const QString &hint,
                                          bool grouped)
{
    auto *button = Named(new QToolButton, name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setCheckable(grouped);
    setHint(button, hint);
    return button;
}

// Builds the controls first and connects their signals at the end, so filling lists and setting
// defaults on the way calls no handler.
void TMainReport::buildControls()
{
    setWindowTitle(QStringLiteral("复杂报表处理系统KovraReport1.2"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    auto *central = new QWidget;
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 2);
    outer->setSpacing(4);

    // Tool bar: list buttons, curve dialog, office output, and the chart's type.
    auto *tools = new QHBoxLayout;
    auto listButton = [this](const char *name, const QString &text, const QString &hint) {
        auto *button = Named(new QToolButton, name);
        button->setText(text);
        button->setMinimumWidth(48);
        setHint(button, hint);
        return button;
    };
    AddSpeedBtn = listButton("AddSpeedBtn", QStringLiteral("添加"), QStringLiteral("添加数据"));
    DelSpeedBtn = listButton("DelSpeedBtn", QStringLiteral("删除"), QStringLiteral("删除数据"));
    CurveInfoSpeedBtn =
        listButton("CurveInfoSpeedBtn", QStringLiteral("设置"), QStringLiteral("设置曲线信息"));
    ExcelSpeedBtn = listButton("ExcelSpeedBtn", QStringLiteral("Excel"), QStringLiteral("输出到Excel"));
    WordSpeedBtn = listButton("WordSpeedBtn", QStringLiteral("Word"), QStringLiteral("输出到Word"));
    for (QToolButton *b : {AddSpeedBtn, DelSpeedBtn, CurveInfoSpeedBtn, ExcelSpeedBtn, WordSpeedBtn})
        tools->addWidget(b);
    tools->addSpacing(12);
    PrintCurveCheckBox = Named(new QCheckBox(QStringLiteral("打印曲线")), "PrintCurveCheckBox");
    PrintCurveCheckBox->setChecked(true);
    tools->addWidget(PrintCurveCheckBox);
    tools->addSpacing(12);
    CurveTypeComboBox = Named(new QComboBox, "CurveTypeComboBox");
    setHint(CurveTypeComboBox, QStringLiteral("曲线类型"));
    // The row in this box is the curve type index handed to StoredCurvePoints and the office chart
    // and saved in the settings, so the order of CurveTypes carries meaning.
    for (const CurveType &type : CurveTypes)
        CurveTypeComboBox->addItem(QString::fromUtf8(type.text));
    CurveTypeComboBox->setCurrentIndex(-1);
    tools->addWidget(labelFor(QStringLiteral("曲线类型:"), CurveTypeComboBox));
    tools->addWidget(CurveTypeComboBox);
    tools->addStretch(1);
    outer->addLayout(tools);

    auto *body = new QHBoxLayout;
    body->setSpacing(4);

    // Left: the three queries, the found and the chosen specimens, the memo.
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    auto *queries = new QGridLayout;
    queries->setHorizontalSpacing(4);
    queries->setVerticalSpacing(3);
    TestTypeComboBox = Named(new QComboBox, "TestTypeComboBox");
    // Row i of the box is entry i of ReportTestTypes; the handlers index the table by the current
    // row.
    for (const ReportTestType &type : ReportTestTypes)
        TestTypeComboBox->addItem(QString::fromUtf8(type.listText));
    TestTypeComboBox->setCurrentIndex(-1);
    TestTypeComboBox->setMinimumContentsLength(18);
    TestTypeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FieldNameComboBox = Named(new QComboBox, "FieldNameComboBox");
    FieldDataComboBox = Named(new QComboBox, "FieldDataComboBox");
    FieldDataComboBox->setEditable(true);
    // A typed value serves the query; without NoInsert it could join the values read from the
    // table.
    FieldDataComboBox->setInsertPolicy(QComboBox::NoInsert);
    queries->addWidget(labelFor(QStringLiteral("试验方法:"), TestTypeComboBox), 0, 0);
    queries->addWidget(TestTypeComboBox, 0, 1);
    queries->addWidget(labelFor(QStringLiteral("查询条件:"), FieldNameComboBox), 1, 0);
    queries->addWidget(FieldNameComboBox, 1, 1);
    queries->addWidget(labelFor(QStringLiteral("查询数据:"), FieldDataComboBox), 2, 0);
    queries->addWidget(FieldDataComboBox, 2, 1);
    queries->setColumnStretch(1, 1);
    left->addLayout(queries);

    TempCheckListBox = Named(new QListWidget, "TempCheckListBox");
    setHint(TempCheckListBox, QStringLiteral("查询出的数据"));
    left->addWidget(TempCheckListBox, 3);
    InfoCheckListBox = Named(new QListWidget, "InfoCheckListBox");
    setHint(InfoCheckListBox, QStringLiteral("您选择的数据"));
    left->addWidget(labelFor(QStringLiteral("试验类型-批号-编号"), InfoCheckListBox));
    left->addWidget(InfoCheckListBox, 3);
    InfoMemo = Named(new QPlainTextEdit, "InfoMemo");
    InfoMemo->setReadOnly(true);
    InfoMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    InfoMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHint(InfoMemo, QStringLiteral("当前数据信息"));
    left->addWidget(InfoMemo, 3);
    auto *leftPanel = new QWidget;
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftPanel->setFixedWidth(290);
    body->addWidget(leftPanel);

    // Right: the chart tools over the chart.
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    auto *chartTools = new QHBoxLayout;
    chartTools->setSpacing(1);
    MutiNoSelectSpeedBtn =
        chartToolButton("MutiNoSelectSpeedBtn", QStringLiteral("空选"), QStringLiteral("空选"), true);
    MutiCasingSelSpeedBtn =
        chartToolButton("MutiCasingSelSpeedBtn", QStringLiteral("框选"), QStringLiteral("框选放大"), true);
    MutiZoomSpeedBtn =
        chartToolButton("MutiZoomSpeedBtn", QStringLiteral("放大"), QStringLiteral("放大"), true);
    MutiReduceSpeedBtn =
        chartToolButton("MutiReduceSpeedBtn", QStringLiteral("缩小"), QStringLiteral("缩小"), true);
    MutiShowLineSpeedBtn =
        chartToolButton("MutiShowLineSpeedBtn", QStringLiteral("取点"), QStringLiteral("取点"), true);
    MutiUndoZoomSpeedBtn =
        chartToolButton("MutiUndoZoomSpeedBtn", QStringLiteral("还原"), QStringLiteral("还原"), true);
    MutiPanningSpeedBtn =
        chartToolButton("MutiPanningSpeedBtn", QStringLiteral("移动"), QStringLiteral("移动"), true);
    MutiPrintCurveSpeedBtn =
        chartToolButton("MutiPrintCurveSpeedBtn", QStringLiteral("打印"), QStringLiteral("打印"), false);
    MutiSaveAsBMPSpeedBtn = chartToolButton("MutiSaveAsBMPSpeedBtn", QStringLiteral("存储"),
                                            QStringLiteral("存储为BMP文件"), false);
    // chartToolGroup reads the button members, so the seven tools have to be created before this
    // loop.
    for (QToolButton *b : chartToolGroup())
        chartTools->addWidget(b);
    chartTools->addSpacing(8);
    chartTools->addWidget(MutiPrintCurveSpeedBtn);
    chartTools->addWidget(MutiSaveAsBMPSpeedBtn);
    chartTools->addStretch(1);
    // Putting the button down in code emits no clicked signal, so no tool handler runs.
    MutiNoSelectSpeedBtn->setChecked(true);
    right->addLayout(chartTools);

    MutiCurveChart = Named(new Chart, "MutiCurveChart");
    setHint(MutiCurveChart, QStringLiteral("曲线预览"));
    MutiCurveChart->setBackColour(Qt::white);
    MutiCurveChart->setPanelColour(Qt::white);
    MutiCurveChart->setMargins(4);
    MutiCurveChart->setLegendVisible(true);
    MutiCurveChart->setZoomSteps(5);
    MutiCurveChart->leftAxis().setAutomatic(false);
    MutiCurveChart->leftAxis().setGridVisible(true);
    MutiCurveChart->bottomAxis().setGridVisible(true);
    MutiCurveChart->setPanButton(Qt::LeftButton);
    // A right click then emits customContextMenuRequested, which is connected below to open the
    // popup menu.
    MutiCurveChart->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(MutiCurveChart, 1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    MutiCurvePopupMenu = Named(new QMenu(this), "MutiCurvePopupMenu");
    MutiDispCurveDotMenu = MutiCurvePopupMenu->addAction(QStringLiteral("显示数据点"));
    MutiDispCurveDotMenu->setObjectName(QStringLiteral("MutiDispCurveDotMenu"));
    MutiDispCurveDotMenu->setCheckable(true);
    MutiCurvePopupMenu->addSeparator();
    MutiOutputMenu = MutiCurvePopupMenu->addAction(QStringLiteral("输出当前试验所有项目"));
    MutiOutputMenu->setObjectName(QStringLiteral("MutiOutputMenu"));

    // Status bar: four panels, and the progress bar laid over it while busy.
    static constexpr int panelWidths[4] = {191, 300, 120, 200};
    // The last panel has no minimum width and takes the stretch, so it fills what the first three
    // leave. Those get their table width less 8, 183 pixels for the first.
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel;
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(i == 3 ? 0 : panelWidths[i] - 8);
        statusBar()->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("MainStatusBar"));
    statusBar()->setSizeGripEnabled(false);
    // A child of the window and not of the status bar, so it can be laid over the bar using window
    // coordinates.
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    resize(792, 543);

    // activated is emitted for a choice by the user and not for setCurrentIndex, so restoring the
    // settings starts no query and loads no curves.
    connect(TestTypeComboBox, &QComboBox::activated, this, [this] { TestTypeComboBoxSelect(); });
    connect(FieldNameComboBox, &QComboBox::activated, this, [this] { FieldNameComboBoxSelect(); });
    connect(FieldDataComboBox, &QComboBox::activated, this, [this] { FieldDataComboBoxSelect(); });
    connect(CurveTypeComboBox, &QComboBox::activated, this, [this] { CurveTypeComboBoxSelect(); });
    connect(AddSpeedBtn, &QToolButton::clicked, this, [this] { AddSpeedBtnClick(); });
    connect(DelSpeedBtn, &QToolButton::clicked, this, [this] { DelSpeedBtnClick(); });
    connect(CurveInfoSpeedBtn, &QToolButton::clicked, this, [this] { CurveInfoSpeedBtnClick(); });
    connect(ExcelSpeedBtn, &QToolButton::clicked, this, [this] { ExcelSpeedBtnClick(); });
    connect(WordSpeedBtn, &QToolButton::clicked, this, [this] { WordSpeedBtnClick(); });
    // currentRowChanged follows the keyboard as well as the mouse, and it also fires when code
    // adds or removes rows. The add and delete handlers block it for that reason.
    connect(InfoCheckListBox, &QListWidget::currentRowChanged, this, [this] { InfoCheckListBoxClick(); });
    connect(InfoCheckListBox, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { InfoCheckListBoxClickCheck(InfoCheckListBox->row(item)); });
    // Entry i belongs to button i of chartToolGroup, so both arrays have to be changed together
    // and in the same order.
    const std::array<void (TMainReport::*)(), 7> toolHandlers{
        &TMainReport::MutiNoSelectSpeedBtnClick, &TMainReport::MutiCasingSelSpeedBtnClick,
        &TMainReport::MutiZoomSpeedBtnClick,     &TMainReport::MutiReduceSpeedBtnClick,
        &TMainReport::MutiShowLineSpeedBtnClick, &TMainReport::MutiUndoZoomSpeedBtnClick,
        &TMainReport::MutiPanningSpeedBtnClick};
    for (size_t i = 0; i < toolHandlers.size(); ++i) {
        QToolButton *button = chartToolGroup()[i];
        const auto handler = toolHandlers[i];
        // The group is settled before the handler runs, because some handlers ask whether their
        // button is still down.
        connect(button, &QToolButton::clicked, this, [this, button, handler] {
            chartToolClicked(button);
            (this->*handler)();
        });
    }
    connect(MutiPrintCurveSpeedBtn, &QToolButton::clicked, this, [this] { MutiPrintCurveSpeedBtnClick(); });
    connect(MutiSaveAsBMPSpeedBtn, &QToolButton::clicked, this, [this] { MutiSaveAsBMPSpeedBtnClick(); });
    connect(MutiDispCurveDotMenu, &QAction::triggered, this, [this] { MutiDispCurveDotMenuClick(); });
    connect(MutiOutputMenu, &QAction::triggered, this, [this] { MutiOutputMenuClick(); });
    connect(MutiCurveChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { MutiCurvePopupMenu->popup(MutiCurveChart->mapToGlobal(at)); });
}

// ---- window events

void TMainReport::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window gets further show events, for example when it is restored after being minimised.
    // The start-up work must not connect to the database and reset the axis values again then.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainReport::FormShow()
{
    // Set here too, so that a FormShow called before the window appears is not repeated by
    // showEvent.
    shown_ = true;
    LoadSettings();
    TableName.clear();
    // SaveSettings writes the maxima and spacings, but LoadSettings does not read them, so each
    // start begins with these values. The maxima stay 0 until curves are loaded or the dialog sets
    // them.
    CurveXMax = 0;
    CurveYMax = 0;
    CurveXValue = 5;
    CurveYValue = 5;
    MutiCurveChart->leftAxis().setLabelFormat(QStringLiteral("####0.#"));
    MutiCurveChart->bottomAxis().setLabelFormat(QStringLiteral("####0.#"));
    MutiCurveChart->leftAxis().setVisible(true);
    MutiCurveChart->bottomAxis().setVisible(true);
    MutiCurveChart->setLegendVisible(true);
    if (CurveTypeComboBox->currentIndex() < 0)
        CurveTypeComboBox->setCurrentIndex(0);
    StatusBarHint(QString());

    TMainDataModule *dm = MainDataModule;
    const QString dir = InstallDir();
    const QString path = dir.isEmpty() ? QString() : QDir(dir).filePath(QLatin1String(ReportDatabaseName));
    // Filled by the connection attempt, which is made only with a data module and a path; the
    // message below uses it in just that case.
    QString error;
    // No installation folder names no file: never look for one at the root.
    if (!dm || path.isEmpty() || !dm->ConnectMainADOConnection(path, &error)) {
        QString text = QStringLiteral("与数据库连接未成功，请检查数据库是否存在!");
        if (path.isEmpty())
            text += QStringLiteral("\n没有设置安装目录");
        else if (dm)
            text += QLatin1Char('\n') + DatabaseOpenReason(path, error, false);
        MessageBox(text, QStringLiteral("警告对话框"), MsgButtons::Ok, MsgIcon::Warning);
        // The failure is recorded in the flag and the table set-up below is skipped; the window is
        // not closed here.
        terminated_ = true;
        return;
    }
    // The table opened before the user picks a test type. The open query also tells
    // checkedTextColumn and the column list output which columns there are.
    TableName = QStringLiteral("Tension");
    try {
        dm->testADOQuery->Close();
        dm->testADOQuery->SetConnection(dm->MainADOConnection);
        dm->testADOQuery->SetSQL(QStringLiteral("select * from ") + DbConnection::QuoteName(TableName));
        dm->testADOQuery->Open();
    } catch (const RecordSetError &) {
        MessageBox(QStringLiteral("连接数据表失败!"), QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
    }
}

// The result is true whether or not the settings could be written, so a failed save gives a
// message but does not keep the window open.
bool TMainReport::FormCloseQuery()
{
    SaveSettings();
    return true;
}

void TMainReport::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TMainReport::event(QEvent *event)
{
    // The hint of the control under the mouse goes to the status bar's panels.
    if (event->type() == QEvent::StatusTip) {
        // Handled here and not passed on: QMainWindow would show the tip as a temporary message,
        // which hides the panels while it stands.
        StatusBarHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// Every hint refreshes all four panels, so the count and the date catch up whenever the mouse
// moves between controls. An empty hint clears the first panel.
void TMainReport::StatusBarHint(const QString &hint)
{
    StatusPanels[0]->setText(hint);
    StatusPanels[1]->setText(QStringLiteral("选择了%1组数据").arg(InfoCheckListBox->count()));
    StatusPanels[2]->setText(DateToStr(QDate::currentDate()));
    StatusPanels[3]->setText(QStringLiteral("Office报表打印系统V1.1"));
}

// ---- queries

SpecimenKey TMainReport::KeyOfItem(const QListWidgetItem *item)
{
    // No item gives a default key instead of a crash.
    if (!item)
        return {};
    return {item->data(KeyRole).toInt(), item->data(BatchRole).toString(), item->data(NumberRole).toString()};
}

// Stands between a name from a combo box and the SQL text. The answer is the field's name as the
// open query reports it, or empty when the query is closed or the name is unknown, the first
// column or a blob; callers then run no query.
QString TMainReport::checkedTextColumn(const QString &name) const
{
    const RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (!set || !set->Active() || name.isEmpty())
        return {};
    // A test against 1 rejects both an unknown name and column 0, which the field list leaves out
    // as well.
    const int index = set->FieldIndex(name);
    if (index < 1 || set->IsBlobField(index))
        return {};
    return set->Fields(index).FieldName();
}

// Leaves the row of one specimen in RepADODataSet and replaces what was there. An unknown test
// type throws the same RecordSetError as a database failure, so callers need one handler for both.
void TMainReport::querySpecimen(const SpecimenKey &key)
{
    const QString table = ReportSpecimenTable(key.code);
    if (table.isEmpty())
        throw RecordSetError(QStringLiteral("No test type %1").arg(key.code));
    ReportCommand &command = *MainDataModule->RepADOCommand;
    // Table and column names cannot be bound as parameters and are quoted instead; batch and
    // number are bound, so a quote sign in them does no harm. The three names are put in by one
    // arg call, which does not look for place marks inside text already inserted.
    command.SetCommandText(QStringLiteral("select * from %1 where %2 = :batch and %3 = :number")
                               .arg(DbConnection::QuoteName(table), DbConnection::QuoteName(batchColumn()),
                                    DbConnection::QuoteName(numberColumn())));
    command.SetParameter(QStringLiteral("batch"), key.batch);
    command.SetParameter(QStringLiteral("number"), key.number);
    command.Execute(*MainDataModule->RepADODataSet);
}

void TMainReport::TestTypeComboBoxSelect()
{
    TMainDataModule *dm = MainDataModule;
    if (!dm)
        return;
    RecordSet &query = *dm->testADOQuery;
    // The query is closed and taken off the data source while its SQL is exchanged, and put back
    // before it is opened with the new statement.
    query.Close();
    dm->MainDataSource->SetDataSet(nullptr);
    query.SetConnection(dm->MainADOConnection);
    query.SetSQL(QString());
    const int row = TestTypeComboBox->currentIndex();
    // Without a choice the row is -1 and `type` is null; TableName then keeps its last value and
    // the same table is opened again.
    const ReportTestType *type =
        row >= 0 && row < int(ReportTestTypes.size()) ? &ReportTestTypes[size_t(row)] : nullptr;
    if (type)
        TableName = ReportSpecimenTable(type->code);
    query.SetSQL(QStringLiteral("select * from ") + DbConnection::QuoteName(TableName));
    dm->MainDataSource->SetDataSet(&query);
    try {
        query.Open();
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QStringLiteral("KovraReport"), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    FieldNameComboBox->clear();
    // Leaves out column 0 and blobs, the same rule as checkedTextColumn, so a name listed here is
    // accepted there. Filling the box emits no activated signal, so the values are listed once the
    // user picks a field.
    for (int i = 1; i < query.FieldCount(); ++i)
        if (!query.IsBlobField(i))
            FieldNameComboBox->addItem(query.Fields(i).FieldName());
    // Done only after the table has opened. FieldDataComboBoxSelect puts this code into the key of
    // each specimen it finds.
    if (type && SysPara)
        SysPara->CurrentTestType = type->code;
}

void TMainReport::FieldNameComboBoxSelect()
{
    // Cleared before the column is checked, so values of another column never stay behind when the
    // check fails.
    FieldDataComboBox->clear();
    const QString column = checkedTextColumn(FieldNameComboBox->currentText());
    if (column.isEmpty())
        return;
    const QString quoted = DbConnection::QuoteName(column);
    ReportCommand &command = *MainDataModule->RepADOCommand;
    // The column appears twice in the statement, and the single arg call fills both places marked
    // %1. Values come in descending order.
    command.SetCommandText(QStringLiteral("select distinct %1 from %2 order by %1 desc")
                               .arg(quoted, DbConnection::QuoteName(TableName)));
    RecordSet &rows = *MainDataModule->RepADODataSet;
    try {
        command.Execute(rows);
        for (rows.First(); !rows.Eof(); rows.Next())
            FieldDataComboBox->addItem(rows.Fields(0).AsString());
    } catch (const RecordSetError &) {
        // What was listed so far stays; the query ends without a message.
    }
}

void TMainReport::FieldDataComboBoxSelect()
{
    // The old hits go first, so a query that is refused or fails does not leave them standing as
    // its result.
    TempCheckListBox->clear();
    const QString column = checkedTextColumn(FieldNameComboBox->currentText());
    if (column.isEmpty() || !SysPara)
        return;
    const int32_t code = SysPara->CurrentTestType;
    ReportCommand &command = *MainDataModule->RepADOCommand;
    command.SetCommandText(QStringLiteral("select * from %1 where %2 = :value")
                               .arg(DbConnection::QuoteName(TableName), DbConnection::QuoteName(column)));
    // Bound as a parameter, because the box is editable and the text may hold anything.
    command.SetParameter(QStringLiteral("value"), FieldDataComboBox->currentText());
    RecordSet &rows = *MainDataModule->RepADODataSet;
    try {
        command.Execute(rows);
        // Looked up once for the whole result. A table without one of these columns gives a
        // negative index, and that part of the key stays empty.
        const int batch = rows.FieldIndex(batchColumn());
        const int number = rows.FieldIndex(numberColumn());
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const SpecimenKey key{code, batch < 0 ? QString() : rows.Fields(batch).AsString(),
                                  number < 0 ? QString() : rows.Fields(number).AsString()};
            TempCheckListBox->addItem(specimenItem(key));
        }
    } catch (const RecordSetError &) {
        // The items found so far stay; no message.
    }
}

int TMainReport::chosenIndexOf(const SpecimenKey &key) const
{
    // Code, batch and number must all agree, as a number may come back in another batch or test
    // type.
    for (int i = 0; i < InfoCheckListBox->count(); ++i) {
        const SpecimenKey chosen = KeyOfItem(InfoCheckListBox->item(i));
        if (chosen.code == key.code && chosen.batch == key.batch && chosen.number == key.number)
            return i;
    }
    return -1;
}

void TMainReport::AddSpeedBtnClick()
{
    // New rows and their colouring would emit signals while SeriesList still belongs to the old
    // rows. The blocker lasts to the end of the function, so it covers the reloading too.
    const QSignalBlocker quiet(InfoCheckListBox);
    for (int i = 0; i < TempCheckListBox->count(); ++i) {
        const QListWidgetItem *found = TempCheckListBox->item(i);
        if (found->checkState() != Qt::Checked)
            continue;
        const SpecimenKey key = KeyOfItem(found);
        // Tested before the limit, so a ticked specimen that is already chosen brings no message
        // when the list is full.
        if (chosenIndexOf(key) >= 0)
            continue;
        // The same limit caps LoadCurves, so a row accepted here is also within the rows it draws.
        if (InfoCheckListBox->count() >= MaxOverlayCurves) {
            MessageBox(QStringLiteral("最多只能选择%1组数据，其余数据未添加!").arg(MaxOverlayCurves),
                       QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
            break;
        }
        InfoCheckListBox->addItem(specimenItem(key));
    }
    // The curves are rebuilt as a whole, which gives the series the same order as the rows.
    ClearCurves();
    LoadCurves();
    StatusPanels[1]->setText(QStringLiteral("选择了%1组数据").arg(InfoCheckListBox->count()));
}

void TMainReport::DelSpeedBtnClick()
{
    {
        // Taking out a row can change the current row, and each such change would start a query
        // for the memo.
        const QSignalBlocker quiet(InfoCheckListBox);
        // Goes backwards because a removal moves the rows behind it: after row 2 is taken out,
        // rows 0 and 1 still have their numbers. takeItem hands the item over, so it is deleted
        // here.
        for (int i = InfoCheckListBox->count() - 1; i >= 0; --i)
            if (InfoCheckListBox->item(i)->checkState() == Qt::Checked)
                delete InfoCheckListBox->takeItem(i);
    }
    ClearCurves();
    LoadCurves();
}

void TMainReport::InfoCheckListBoxClick()
{
    const QListWidgetItem *item = InfoCheckListBox->currentItem();
    // Emptied before the query, so a specimen no longer in its table shows an empty memo and not
    // the lines of another.
    InfoMemo->clear();
    if (!item || !MainDataModule)
        return;
    RecordSet &rows = *MainDataModule->RepADODataSet;
    try {
        querySpecimen(KeyOfItem(item));
        if (rows.IsEmpty())
            return;
        rows.First();
        // Column 0 and blobs are left out, which keeps the stored curve out of the memo.
        for (int i = 1; i < rows.FieldCount(); ++i)
            if (!rows.IsBlobField(i))
                InfoMemo->appendPlainText(rows.Fields(i).FieldName() + QStringLiteral("：") +
                                          rows.Fields(i).AsString());
    } catch (const RecordSetError &) {
        // The lines shown so far stay; no message.
    }
    // Appending leaves the view at the end of long text; this brings the first line back into
    // sight.
    InfoMemo->moveCursor(QTextCursor::Start);
}

// Row and series share one index. A row can lie beyond the series when LoadCurves stopped at a
// database error, and the check covers that. The signal behind this call also comes for other
// changes of an item; setting the same visibility again then changes nothing.
void TMainReport::InfoCheckListBoxClickCheck(int row)
{
    if (row < 0 || row >= int(SeriesList.size()))
        return;
    SeriesList[size_t(row)]->setVisible(InfoCheckListBox->item(row)->checkState() == Qt::Checked);
}

// Gives each row the colour LoadCurves gives the series of the same index. After row 0 is deleted
// the former row 1 takes colour 0, so the whole list is coloured again.
void TMainReport::recolourChosen()
{
    // setForeground counts as a change of the item and would call the tick handler for each row.
    const QSignalBlocker quiet(InfoCheckListBox);
    for (int i = 0; i < InfoCheckListBox->count(); ++i)
        InfoCheckListBox->item(i)->setForeground(CurveColor(i));
}

// ---- overlay chart

void TMainReport::ClearCurves()
{
    // The pointer is dropped together with its series, so the tick handler cannot reach one that
    // is off the chart.
    while (!SeriesList.empty()) {
        MutiCurveChart->removeSeries(SeriesList.back());
        SeriesList.pop_back();
    }
}

// The place is worked out at each call because the window may have been resized since. raise() is
// needed as the status bar is a sibling that could cover the progress bar.
void TMainReport::showProgressOverStatusBar()
{
    const QRect bar = statusBar()->geometry();
    ProgressBar1->setGeometry(bar.left(), bar.top() + 2, bar.width(), bar.height() - 2);
    ProgressBar1->raise();
    ProgressBar1->show();
}

// Appends to SeriesList, so ClearCurves has to run first; otherwise series and rows no longer
// match. Each specimen is queried again from the database, and the maxima typed in the curve
// dialog are replaced by those of the loaded curves.
void TMainReport::LoadCurves()
{
    recolourChosen();
    CurveXMax = 0;
    CurveYMax = 0;
    const int count = std::min(InfoCheckListBox->count(), MaxOverlayCurves);
    ProgressBar1->setValue(0);
    showProgressOverStatusBar();
    // Ten steps a curve. The lower bound of 1 matters with an empty list, since a range of 0 to 0
    // turns a QProgressBar into a moving busy display.
    ProgressBar1->setMaximum(std::max(10 * count, 1));
    const int curveType = CurveTypeComboBox->currentIndex();
    for (int i = 0; i < count; ++i) {
        ProgressBar1->setValue(10 * i);
        // Painted at once, because the event loop does not run during this loop.
        ProgressBar1->repaint();
        const QListWidgetItem *item = InfoCheckListBox->item(i);
        QByteArray curve;
        try {
            querySpecimen(KeyOfItem(item));
            RecordSet &rows = *MainDataModule->RepADODataSet;
            if (!rows.IsEmpty()) {
                rows.First();
                const int column = rows.FieldIndex(QStringLiteral("curve"));
                if (column >= 0)
                    curve = rows.Fields(column).AsBytes();
            }
        } catch (const RecordSetError &) {
            // The database failed: the items after this one get no curve.
            break;
        }
        ChartSeries *series = MutiCurveChart->addSeries(SeriesKind::Line, item->text());
        series->setXOrdered(false);
        series->setColour(CurveColor(i));
        SeriesList.push_back(series);
        // A curve that is missing or cannot be read gives an empty series;
        // the next specimen is loaded all the same.
        const CurvePoints points = StoredCurvePoints(curve, curveType);
        // The count is taken from xs, so ys must hold at least as many values.
        series->addXYs(points.xs.data(), points.ys.data(), int(points.xs.size()));
        // A running maximum over the curves that starts at 0: curves reaching 3.5, 7 and 5 leave
        // 7. Curves without a positive value leave 0.
        CurveYMax = largestFinite(points.ys, CurveYMax);
        CurveXMax = largestFinite(points.xs, CurveXMax);
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    // The adjusted maxima are stored in the fields and not just set on the axes: undoing a zoom
    // returns to them, and the office charts are scaled by them.
    CurveXMax = OverlayAxisMax(CurveXMax);
    CurveYMax = OverlayAxisMax(CurveYMax);
    MutiCurveChart->leftAxis().setMinMax(0, CurveYMax);
    MutiCurveChart->bottomAxis().setMinMax(0, CurveXMax);
    ResetAxisIncrements();
}

// Divides the visible window into ten steps: 0 to 50 gives 5, and 20 to 30 gives 1. The increment
// does not follow the window by itself, so a call belongs after a change of the axis limits.
void TMainReport::ResetAxisIncrements()
{
    for (ChartAxis *axis : {&MutiCurveChart->leftAxis(), &MutiCurveChart->bottomAxis()})
        axis->setIncrement((axis->maximum() - axis->minimum()) * 0.1);
}

// The type decides which points StoredCurvePoints takes from a stored curve, and the raw curves
// are not kept, so they are read again.
void TMainReport::CurveTypeComboBoxSelect()
{
    ClearCurves();
    LoadCurves();
}

// Presses a tool from code. setChecked emits no clicked signal, so the handler of the empty tool
// is called by hand to switch zooming and panning off; for any other button only the look changes.
void TMainReport::pressChartTool(QToolButton *button)
{
    for (QToolButton *b : chartToolGroup())
        b->setChecked(b == button);
    if (button == MutiNoSelectSpeedBtn)
        MutiNoSelectSpeedBtnClick();
}

// This order is relied on by the handler table in buildControls.
std::array<QToolButton *, 7> TMainReport::chartToolGroup() const
{
    return {MutiNoSelectSpeedBtn, MutiCasingSelSpeedBtn, MutiZoomSpeedBtn,   MutiReduceSpeedBtn,
            MutiShowLineSpeedBtn, MutiUndoZoomSpeedBtn,  MutiPanningSpeedBtn};
}

// Qt has already toggled the button when this runs. A second click on a tool leaves it up, and the
// handler that follows deals with that; the empty tool is put down again at once.
void TMainReport::chartToolClicked(QToolButton *button)
{
    // One button of the group is down: a click puts the others up, and the
    // "空选" button cannot be put up by itself.
    if (button->isChecked()) {
        for (QToolButton *b : chartToolGroup())
            if (b != button)
                b->setChecked(false);
    } else if (button == MutiNoSelectSpeedBtn) {
        button->setChecked(true);
    }
}

// The resting state of the chart, which pressChartTool also restores when another tool ends.
void TMainReport::MutiNoSelectSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::ArrowCursor);
    MutiCurveChart->setZoomEnabled(false);
    MutiCurveChart->setPanEnabled(false);
}

void TMainReport::MutiCasingSelSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::ArrowCursor);
    MutiCurveChart->setZoomEnabled(true);
    MutiCurveChart->setPanEnabled(false);
    // The button is up when the click released it. This test has to follow the switching above,
    // because the empty tool's handler takes the zoom mode back.
    if (!MutiCasingSelSpeedBtn->isChecked())
        pressChartTool(MutiNoSelectSpeedBtn);
    ResetAxisIncrements();
}

void TMainReport::zoomAboutCentre(double percent)
{
    // A magnification of percent/100 about the middle of each axis' window.
    for (ChartAxis *axis : {&MutiCurveChart->leftAxis(), &MutiCurveChart->bottomAxis()}) {
        const double centre = (axis->minimum() + axis->maximum()) / 2;
        // At 110 percent a window of 0 to 100 has centre 50 and half width 45.45, giving 4.55 to
        // 95.45; at 90 percent it becomes -5.56 to 105.56. Steps build on the present window, so
        // one step in and one step out do not lead back exactly. `percent` must be above 0.
        const double half = (axis->maximum() - axis->minimum()) / 2 * 100.0 / percent;
        axis->setMinMax(centre - half, centre + half);
    }
}

void TMainReport::MutiZoomSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::ArrowCursor);
    zoomAboutCentre(110);
    // Zooming by a step is done at once and leaves no mode behind, so the button comes up again.
    pressChartTool(MutiNoSelectSpeedBtn);
    ResetAxisIncrements();
}

void TMainReport::MutiReduceSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::ArrowCursor);
    zoomAboutCentre(90);
    // As with zooming in, the tool is finished after one step.
    pressChartTool(MutiNoSelectSpeedBtn);
    ResetAxisIncrements();
}

void TMainReport::MutiShowLineSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::CrossCursor);
}

void TMainReport::MutiUndoZoomSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::ArrowCursor);
    // Returns straight to the full range kept by LoadCurves or the curve dialog, however many zoom
    // steps came before.
    MutiCurveChart->leftAxis().setMinMax(0, CurveYMax);
    MutiCurveChart->bottomAxis().setMinMax(0, CurveXMax);
    pressChartTool(MutiNoSelectSpeedBtn);
    ResetAxisIncrements();
}

void TMainReport::MutiPanningSpeedBtnClick()
{
    MutiCurveChart->setCursor(Qt::OpenHandCursor);
    MutiCurveChart->setPanButton(Qt::LeftButton);
    MutiCurveChart->setPanEnabled(true);
    // Box zoom goes off while panning is on, so that a drag in the chart has one meaning.
    MutiCurveChart->setZoomEnabled(false);
    // A click that released the button ends the mode again through the empty tool, so this stands
    // after panning was enabled.
    if (!MutiPanningSpeedBtn->isChecked())
        pressChartTool(MutiNoSelectSpeedBtn);
}

void TMainReport::MutiPrintCurveSpeedBtnClick()
{
    if (!HasDefaultPrinter()) {
        MessageBox(QStringLiteral("没有缺省打印机，请退出本系统后安装打印机..."), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    showPrintPreview(*MutiCurveChart);
    // The preview drew this same chart object for its page, so the screen is given a fresh drawing
    // afterwards.
    MutiCurveChart->invalidate();
}

void TMainReport::MutiSaveAsBMPSpeedBtnClick()
{
    MutiCurveChart->setZoomEnabled(false);
    MutiCurveChart->setPanEnabled(false);
    const QString report = InstallPath(QStringLiteral("Report"));
    // The closing slash marks the path as a folder. Without an installation folder the start path
    // is empty and the choice is left to the dialog.
    const QString fileName = askPictureFile(report.isEmpty() ? QString() : report + QLatin1Char('/'));
    if (fileName.isEmpty())
        return;
    // The chart as it stands on the screen, at its on-screen size.
    const QSize size = MutiCurveChart->size().expandedTo(QSize(1, 1));
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is set before the chart is drawn.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        MutiCurveChart->draw(painter, QRect(QPoint(0, 0), size));
    }
    if (!picture.save(fileName, "BMP"))
        MessageBox(QStringLiteral("写文件时出现错误\n%1").arg(QDir::toNativeSeparators(fileName)),
                   QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

void TMainReport::MutiDispCurveDotMenuClick()
{
    // A checkable action has already changed its state when triggered arrives, so this is the new
    // setting.
    const bool shown = MutiDispCurveDotMenu->isChecked();
    for (int i = 0; i < MutiCurveChart->seriesCount(); ++i) {
        ChartSeries *series = MutiCurveChart->series(i);
        series->setPointerSize(1, 1);
        series->setPointerVisible(shown);
    }
}

// ---- settings

void TMainReport::LoadSettings()
{
    const QString path = InstallPath(QStringLiteral("KovraTest.ini"));
    const QString section = QLatin1String(ComplexReportSection);
    // Without an installation folder there is no settings file: the placement fields keep their
    // values and the first curve type is chosen.
    if (path.isEmpty()) {
        CurveTypeComboBox->setCurrentIndex(0);
        return;
    }
    IniFile ini(path);
    IniFile::Batch once(ini);
    CurveLeft = ini.ReadInteger(section, QStringLiteral("CurveLeft"), 0);
    CurveTop = ini.ReadInteger(section, QStringLiteral("CurveTop"), 0);
    CurveWidth = ini.ReadInteger(section, QStringLiteral("CurveWidth"), 200);
    CurveHeight = ini.ReadInteger(section, QStringLiteral("CurveHeight"), 100);
    PrintCurveCheckBox->setChecked(ini.ReadBool(section, QStringLiteral("PrintCurveCheckBox"), true));
    const int curveType = ini.ReadInteger(section, QStringLiteral("CurveType"), 0);
    // A type the list does not hold leaves it without a choice; the show then takes the first.
    CurveTypeComboBox->setCurrentIndex(curveType >= 0 && curveType < CurveTypeComboBox->count() ? curveType
                                                                                                : -1);
}

void TMainReport::SaveSettings()
{
    const QString path = InstallPath(QStringLiteral("KovraTest.ini"));
    // With no installation folder there is nowhere to write, and the settings are dropped without
    // a message.
    if (path.isEmpty())
        return;
    const QString section = QLatin1String(ComplexReportSection);
    IniFile ini(path);
    bool written;
    {
        // The batch lives in its own block, so it is over before the message below asks for the
        // error text.
        IniFile::Batch once(ini);
        ini.WriteInteger(section, QStringLiteral("CurveLeft"), CurveLeft);
        ini.WriteInteger(section, QStringLiteral("CurveTop"), CurveTop);
        ini.WriteInteger(section, QStringLiteral("CurveWidth"), CurveWidth);
        ini.WriteInteger(section, QStringLiteral("CurveHeight"), CurveHeight);
        // The single values widened: 2.3f is written as 2.29999995231628.
        ini.WriteFloat(section, QStringLiteral("CurveXMax"), double(CurveXMax));
        ini.WriteFloat(section, QStringLiteral("CurveYMax"), double(CurveYMax));
        ini.WriteFloat(section, QStringLiteral("CurveXValue"), double(CurveXValue));
        ini.WriteFloat(section, QStringLiteral("CurveYValue"), double(CurveYValue));
        ini.WriteBool(section, QStringLiteral("PrintCurveCheckBox"), PrintCurveCheckBox->isChecked());
        // May be -1 when nothing is chosen; LoadSettings reads that back as no choice.
        ini.WriteInteger(section, QStringLiteral("CurveType"), CurveTypeComboBox->currentIndex());
        // The single writes are not checked; this result stands for the whole group.
        written = once.commit();
    }
    if (!written)
        MessageBox(QStringLiteral("设置未能保存：%1").arg(ini.errorString()), QStringLiteral("警告"),
                   MsgButtons::Ok, MsgIcon::Warning);
}

void TMainReport::CurveInfoSpeedBtnClick()
{
    TConfigCurvePosition dialog(this);
    // Fills the edits before the dialog runs. Its result is not needed, because OK writes the
    // values into this window and cancelling writes nothing.
    dialog.FormShow();
    runDialog(dialog);
}

// ---- office output

QString TMainReport::chooseTemplate(const QString &title, const QString &filter)
{
    // The dialog starts in the template folder when there is an installation. An empty answer
    // means that no file was chosen, and the callers then stop.
    const QString temple = InstallPath(QStringLiteral("Temple"));
    return askTemplateFile(title, filter, temple.isEmpty() ? QString() : temple + QLatin1Char('/'));
}

// Calls `write` once for each column of each ticked specimen, column 0 and blobs included, and
// leaves it to the callback what to do with a blob. A column of -1 asks for empty text. The caller
// must reset SpecimenCounters before, and a database error passes through to it.
void TMainReport::fillTicked(
    const std::function<void(const QString &name, const RecordSet &rows, int column)> &write)
{
    RecordSet &rows = *MainDataModule->RepADODataSet;
    for (int i = 0; i < InfoCheckListBox->count(); ++i) {
        const QListWidgetItem *item = InfoCheckListBox->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const SpecimenKey key = KeyOfItem(item);
        const ReportTestType *type = ReportTestTypeOf(key.code);
        if (!type)
            continue;
        // Counted after the checks above, so unticked rows and unknown types leave no gap: two
        // ticked specimens of one type and one of another get 1, 2 and 1. With the id "ID1" the
        // second one's batch is named "ID1批号2".
        const int n = SpecimenCounters.next(key.code);
        querySpecimen(key);
        // A specimen no longer in its table fills its names with empty text.
        const bool found = !rows.IsEmpty();
        if (found)
            rows.First();
        // The field names are taken from the result even when it has no row, which is what lets
        // the names of a vanished specimen be blanked.
        for (int c = 0; c < rows.FieldCount(); ++c)
            write(PlaceholderName(QString::fromUtf8(type->officeId), rows.Fields(c).FieldName(), n), rows,
                  found ? c : -1);
    }
}

namespace {

// The report's folder: Temple/Output of the installation, made when missing.
QString outputFolder()
{
    const QString folder = InstallPath(QStringLiteral("Temple/Output"));
    // mkpath also makes missing parent folders and accepts a folder that is already there.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

} // namespace

namespace {

// GBK bytes as a cell's text. A GBK character takes one or two bytes, so more
// than twice the characters a cell holds can never fit: such bytes are not
// decoded, and the text given in their place is just as much too long.
QString CellTextOfGbk(const QByteArray &bytes)
{
    // With a limit of 10 characters, 20 bytes may be ten characters of two bytes and are decoded,
    // while 21 bytes make at least 11 characters and are not.
    if (bytes.size() <= 2 * qsizetype(XlsxDocument::MaxCellText))
        return fromGbk(bytes);
    static const QString tooLong(XlsxDocument::MaxCellText + 1, QLatin1Char(' '));
    return tooLong;
}

} // namespace

void TMainReport::ExcelSpeedBtnClick()
{
    // The counters outlive one output; without the reset a second report would go on from the
    // numbers of the first and miss the template's names.
    SpecimenCounters.reset();
    const QString file =
        chooseTemplate(QStringLiteral("请选择Excel模板"), QStringLiteral("Excel模板 (*.xlsx *.xltx *.xls)"));
    if (file.isEmpty())
        return;
    ProgressBar1->setValue(0);
    ProgressBar1->setRange(0, 100);
    showProgressOverStatusBar();
    QString notOpened; // written, but nothing of the desktop opened it
    try {
        XlsxDocument report = XlsxDocument::open(file);
        int sheet = report.activeWorksheet();
        // A template that reports no active worksheet is filled on its first one.
        if (sheet < 0)
            sheet = 0;
        report.keepOnlyWorksheet(sheet);
        // The sheet kept is now the only one, so its index is 0 wherever it stood in the template.
        sheet = 0;
        ProgressBar1->setValue(25);
        fillTicked([&report](const QString &name, const RecordSet &rows, int column) {
            if (column < 0) {
                ExcelSetNamedCell(report, name, QString());
                return;
            }
            const RecordField field = rows.Fields(column);
            // Text and numbers go in directly, with numeric fields marked as such. Of the blobs
            // just the curve column is written; others are passed over.
            if (!field.IsBlob())
                ExcelSetNamedCell(report, name, field.AsString(), field.IsNumeric());
            else if (field.FieldName().compare(QLatin1String("curve"), Qt::CaseInsensitive) == 0)
                // The curve file is text; one too long for a cell is left out.
                ExcelSetNamedCell(report, name, CellTextOfGbk(field.AsBytes()));
        });
        if (PrintCurveCheckBox->isChecked()) {
            ProgressBar1->setValue(75);
            ExcelCurveChart(report, sheet);
        }
        const QString output = ComplexOutputPath(outputFolder(), file, false, QDateTime::currentDateTime());
        // Saving comes after the filling and the chart, so an error in either leaves no
        // half-filled report. The output path is a new file and the template is not written to.
        report.save(output);
        ProgressBar1->setValue(100);
        // The report is already on disk here, so a failure to open it is no failure of the output.
        // The name is kept and the message waits until the progress bar is gone.
        if (!OpenDocument(output))
            notOpened = output;
    } catch (const OfficeError &e) {
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
        // No office program takes part here: the file layer's own text names
        // the file and what is wrong with it (a damaged template, a full disk).
        MessageBox(e.message(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    } catch (const RecordSetError &) {
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
        MessageBox(DatabaseAccessErrorText(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    } catch (const std::bad_alloc &) {
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
        MessageBox(NoMemoryText(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    if (!notOpened.isEmpty())
        ShowNoViewerMessage(notOpened);
}

void TMainReport::WordSpeedBtnClick()
{
    // Starts the specimen numbers at 1 again, as for Excel.
    SpecimenCounters.reset();
    const QString file =
        chooseTemplate(QStringLiteral("请选择Word模板"), QStringLiteral("Word模板 (*.docx *.dotx *.doc)"));
    if (file.isEmpty())
        return;
    ProgressBar1->setValue(0);
    ProgressBar1->setRange(0, 100);
    showProgressOverStatusBar();
    // The common ending of the three kinds of failure. The bar is hidden before the message box,
    // which waits for the user.
    auto failed = [this](const QString &text) {
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
        MessageBox(text, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    };
    QString notOpened; // written, but nothing of the desktop opened it
    try {
        DocxDocument report = DocxDocument::open(file);
        ProgressBar1->setValue(25);
        fillTicked([&report](const QString &name, const RecordSet &rows, int column) {
            // Blobs are not written as text in a document; the curves go in as a chart below.
            if (column >= 0 && rows.Fields(column).IsBlob())
                return;
            const QString value = column < 0 ? QString() : rows.Fields(column).AsString();
            // The closing "%" is part of the search text, so "%ID1批号1%" does not match the start
            // of "%ID1批号11%".
            WordReplaceAll(report, QLatin1Char('%') + name + QLatin1Char('%'), value, false, true);
        });
        ProgressBar1->setValue(50);
        // Needs both the tick box and the mark in the text. When either is missing, no chart is
        // made and unfilled placeholders stay in the document.
        if (PrintCurveCheckBox->isChecked() && WordFindText(report, QStringLiteral("%曲线%"))) {
            WordCurveChart(report);
            // Placeholders left unfilled go, the curve mark with them.
            WordReplaceAll(report, DocxDocument::PlaceholderPattern, QString(), true, false);
        }
        const QString output = ComplexOutputPath(outputFolder(), file, true, QDateTime::currentDateTime());
        report.save(output);
        ProgressBar1->setValue(100);
        if (!OpenDocument(output))
            notOpened = output;
    } catch (const OfficeError &e) {
        failed(e.message());
        return;
    } catch (const RecordSetError &) {
        failed(DatabaseAccessErrorText());
        return;
    } catch (const std::bad_alloc &) {
        failed(NoMemoryText());
        return;
    }
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    if (!notOpened.isEmpty())
        ShowNoViewerMessage(notOpened);
}

// Reads the curves of the ticked rows again from the database, in list order. A failed query
// throws to the output handler, so a report is not saved with part of its curves.
std::vector<OfficeCurve> TMainReport::tickedCurves()
{
    std::vector<OfficeCurve> curves;
    RecordSet &rows = *MainDataModule->RepADODataSet;
    const int curveType = CurveTypeComboBox->currentIndex();
    for (int i = 0; i < InfoCheckListBox->count(); ++i) {
        const QListWidgetItem *item = InfoCheckListBox->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const SpecimenKey key = KeyOfItem(item);
        querySpecimen(key);
        QByteArray curve;
        if (!rows.IsEmpty()) {
            rows.First();
            const int column = rows.FieldIndex(QStringLiteral("curve"));
            if (column >= 0)
                curve = rows.Fields(column).AsBytes();
        }
        CurvePoints points = StoredCurvePoints(curve, curveType);
        // A specimen without a curve gets no series; the next one takes its place.
        if (points.xs.empty())
            continue;
        // The colour follows the list row and not the place in the result: with row 1 of three
        // unticked, the second curve still has the colour index of row 2. The points are moved, as
        // a curve can be long and is not needed here again.
        curves.push_back({key.number, ExcelSeriesColorIndex(i), std::move(points.xs), std::move(points.ys)});
    }
    return curves;
}

void TMainReport::ExcelCurveChart(XlsxDocument &report, int reportSheet)
{
    OfficeCurveChart chart;
    chart.curves = tickedCurves();
    chart.curveType = CurveTypeComboBox->currentIndex();
    // The full range is used, not the part of the chart that is zoomed into on the screen.
    chart.xMax = double(CurveXMax);
    chart.yMax = double(CurveYMax);
    chart.fontSize = 10;
    chart.dataSheet = QStringLiteral("Sheet2");
    // Looks for a free sheet name: if the report sheet is itself called "Sheet2", the data goes to
    // "Sheet3".
    for (int n = 3; report.worksheetIndex(chart.dataSheet) >= 0; ++n)
        chart.dataSheet = QStringLiteral("Sheet%1").arg(n);
    // The stream gets its own copy of the curves, because the chart XML below still needs them.
    report.addWorksheet(chart.dataSheet, CurveDataSheetStream(chart.curves), CurveDataSheetLevel);
    // The chart is placed at the cell named "曲线", or at the first cell when the template has no
    // such name.
    const CellRef at = report.namedCell(reportSheet, QStringLiteral("曲线")).value_or(CellRef{1, 1});
    report.insertChart(reportSheet, OfficeCurveChartXml(chart), at, CurveLeft, CurveTop, CurveWidth,
                       CurveHeight);
    // The report sheet stays the active one: the data sheet is never parsed
    // back (50 curves of 30000 points are millions of cells).
    report.setActiveCell(reportSheet, CellRef{1, 1});
}

void TMainReport::WordCurveChart(DocxDocument &report)
{
    OfficeCurveChart chart;
    chart.curves = tickedCurves();
    chart.curveType = CurveTypeComboBox->currentIndex();
    chart.xMax = double(CurveXMax);
    chart.yMax = double(CurveYMax);
    chart.fontSize = 16;
    // Must be the sheet name that CurveDataWorkbookBytes uses, since the series formulas refer to
    // it.
    chart.dataSheet = QStringLiteral("Sheet1");
    chart.cacheValues = true;
    // Names the relationship through which the chart refers to the embedded workbook handed over
    // below.
    chart.externalDataId = QStringLiteral("rId1");
    // The chart's own data: a workbook whose only sheet "Sheet1" holds the points.
    report.insertChart(OfficeCurveChartXml(chart), CurveDataWorkbookBytes(chart.curves), CurveLeft, CurveTop,
                       CurveWidth, CurveHeight);
}

void TMainReport::MutiOutputMenuClick()
{
    const QString path = InstallPath(QStringLiteral("Readme.txt"));
    const int row = TestTypeComboBox->currentIndex();
    // Without a chosen test type the type text and the id are written empty, while the columns
    // still come from whichever table is open.
    const ReportTestType *type =
        row >= 0 && row < int(ReportTestTypes.size()) ? &ReportTestTypes[size_t(row)] : nullptr;
    QStringList columns;
    // The same columns as in the field box: the first one and blobs are left out, and a closed
    // query gives an empty list.
    if (const RecordSet *set = MainDataModule ? MainDataModule->testADOQuery : nullptr; set && set->Active())
        for (int i = 1; i < set->FieldCount(); ++i)
            if (!set->IsBlobField(i))
                columns << set->Fields(i).FieldName();
    const QByteArray bytes =
        ComplexReadmeBytes(type ? TestTypeComboBox->currentText() : QString(),
                           type ? QString::fromUtf8(type->officeId) : QString(), columns);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an earlier Readme.txt as it was.
    QSaveFile file(path);
    // The tests run from left to right, so an empty path is never opened. Unbuffered writing makes
    // a full disk show in the byte count already, and commit runs only after a complete write.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        MessageBox(QStringLiteral("写文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
        return;
    }
    // Has to follow the commit, as the new text stands under this name only from then on.
    if (!OpenDocument(path))
        ShowNoViewerMessage(path);
}

} // namespace kovrareport
