// Widgets of the editor's main window and their wiring.
#include "kovraprogram/DialogFields.h"
#include "kovraprogram/ProgramMainForm.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the editor's main window from its tool buttons, program and test-mode choosers, two
// direction panels and step grid, and wires them to the class's handlers. The widget pointers have
// no initial value in the class, so this has to run once before any method that uses them. Most
// signals go straight to handlers without arguments; the name filter and the grid click pass
// through small lambdas that adapt them. The signals chosen are the ones Qt sends for user
// actions, so code that sets an index or checks a radio button does not set off the handlers.
void TProgramMain::buildLayout()
{
    setObjectName("ProgramMain");
    setWindowTitle(QStringLiteral("程序编程器KovraProgram"));
    resize(740, 544);

    // The handler is passed as a member pointer, so each tool button's slot must take no argument
    // and return nothing; connect drops the checked flag that clicked carries.
    auto toolButton = [this](const char *name, const char *caption, void (TProgramMain::*handler)()) {
        auto *b = Named(new QToolButton(this), name);
        b->setText(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    NewSpeedBtn = toolButton("NewSpeedBtn", "新建程序", &TProgramMain::NewSpeedBtnClick);
    SaveSpeedBtn = toolButton("SaveSpeedBtn", "保存程序", &TProgramMain::SaveSpeedBtnClick);
    DelSpeedBtn = toolButton("DelSpeedBtn", "删除程序", &TProgramMain::DelSpeedBtnClick);
    RenSpeedBtn = toolButton("RenSpeedBtn", "重命名", &TProgramMain::RenSpeedBtnClick);
    AddSpeedBtn = toolButton("AddSpeedBtn", "添加步骤", &TProgramMain::AddSpeedBtnClick);
    InsertSpeedBtn = toolButton("InsertSpeedBtn", "插入步骤", &TProgramMain::InsertSpeedBtnClick);
    MoveSpeedBtn = toolButton("MoveSpeedBtn", "移除步骤", &TProgramMain::MoveSpeedBtnClick);

    NameLabel = Named(new QLabel(QStringLiteral("控制程序:"), this), "NameLabel");
    NameComboBox = Named(new QComboBox(this), "NameComboBox");
    // Editable only so that a new program's name can stand in it before its
    // file exists; typing is swallowed.
    NameComboBox->setEditable(true);
    // With the default policy, Enter would append the line edit's text to the list, and a name
    // without a file would then look like a stored program.
    NameComboBox->setInsertPolicy(QComboBox::NoInsert);
    NameComboBox->lineEdit()->setReadOnly(true);
    NameComboBox->setMinimumWidth(180);
    InstallKeyPress(NameComboBox->lineEdit(), [this](QChar key) { return NameComboBoxKeyPress(key); });
    // activated is also sent when the user picks the entry already shown, so the handler has to
    // cope with an unchanged name.
    connect(NameComboBox, &QComboBox::activated, this, &TProgramMain::NameComboBoxChange);

    TestModeLabel = Named(new QLabel(QStringLiteral("试验方法:"), this), "TestModeLabel");
    SpringTestModeComboBox = Named(new QComboBox(this), "SpringTestModeComboBox");
    TorsionSpringTestModeComboBox = Named(new QComboBox(this), "TorsionSpringTestModeComboBox");
    // Each mode goes to the box of its machine type, and whatever is not SpringMachineType lands
    // in the torsion box. An index therefore counts within one box, not within the whole table:
    // after two spring modes, a first torsion mode would still have index 0.
    for (const SpringTestModeInfo &m : SpringTestModes())
        (m.machineType == SpringMachineType ? SpringTestModeComboBox : TorsionSpringTestModeComboBox)
            ->addItem(QString::fromUtf8(m.name));
    // Shown by the machine type only, so they never widen the window of another machine.
    for (QWidget *w : std::initializer_list<QWidget *>{TestModeLabel, SpringTestModeComboBox,
                                                       TorsionSpringTestModeComboBox})
        w->hide();
    // Both boxes share one slot, which does not receive the chosen index and so has to read it
    // from a box itself.
    connect(SpringTestModeComboBox, &QComboBox::activated, this, &TProgramMain::testModeChosen);
    connect(TorsionSpringTestModeComboBox, &QComboBox::activated, this, &TProgramMain::testModeChosen);

    CurrencyPanel = Named(new QFrame(this), "CurrencyPanel");
    LaYaModeGroupBox = Named(new QGroupBox(CurrencyPanel), "LaYaModeGroupBox");
    TensionRadioBtn = Named(new QRadioButton(QStringLiteral("拉伸"), LaYaModeGroupBox), "TensionRadioBtn");
    CompressRadioBtn = Named(new QRadioButton(QStringLiteral("压缩"), LaYaModeGroupBox), "CompressRadioBtn");
    // setChecked does not emit clicked, so this default reaches no program record. Radio buttons
    // exclude each other within one parent, which is why this pair and the spring pair sit in
    // separate group boxes.
    TensionRadioBtn->setChecked(true);
    auto *laya = new QHBoxLayout(LaYaModeGroupBox);
    laya->setContentsMargins(6, 2, 6, 2);
    laya->addWidget(TensionRadioBtn);
    laya->addWidget(CompressRadioBtn);
    auto *currency = new QHBoxLayout(CurrencyPanel);
    currency->setContentsMargins(0, 0, 0, 0);
    currency->addWidget(LaYaModeGroupBox);
    connect(TensionRadioBtn, &QRadioButton::clicked, this, &TProgramMain::TensionRadioBtnClick);
    connect(CompressRadioBtn, &QRadioButton::clicked, this, &TProgramMain::CompressRadioBtnClick);

    SpringPanel = Named(new QGroupBox(this), "SpringPanel");
    SpringTensionRadioBtn =
        Named(new QRadioButton(QStringLiteral("拉簧"), SpringPanel), "SpringTensionRadioBtn");
    SpringCompressRadioBtn =
        Named(new QRadioButton(QStringLiteral("压簧"), SpringPanel), "SpringCompressRadioBtn");
    SpringCompressRadioBtn->setChecked(true);
    auto *spring = new QHBoxLayout(SpringPanel);
    spring->setContentsMargins(6, 2, 6, 2);
    spring->addWidget(SpringTensionRadioBtn);
    spring->addWidget(SpringCompressRadioBtn);
    connect(SpringTensionRadioBtn, &QRadioButton::clicked, this, &TProgramMain::SpringTensionRadioBtnClick);
    connect(SpringCompressRadioBtn, &QRadioButton::clicked, this, &TProgramMain::SpringCompressRadioBtnClick);

    // The two direction panels lie at the same place; the machine type brings one to the front.
    directionStack_ = new QStackedWidget(this);
    // CurrencyPanel becomes page 0 and SpringPanel page 1, and the stack takes over as their
    // parent. The first page added stays current until other code switches it.
    directionStack_->addWidget(CurrencyPanel);
    directionStack_->addWidget(SpringPanel);
    // A stacked widget's size hint covers its largest page, so a fixed width stays the same when
    // the pages change.
    directionStack_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    BrowseStringGrid = Named(new QTableWidget(this), "BrowseStringGrid");
    BrowseStringGrid->setColumnCount(6);
    // Without edit triggers a cell's text changes through code alone, so typing cannot make the
    // grid differ from the step records behind it.
    BrowseStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BrowseStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BrowseStringGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    BrowseStringGrid->verticalHeader()->hide();
    // With the minimum lifted, the style's own smallest section size cannot hold the rows above
    // the 20 pixels set next.
    BrowseStringGrid->verticalHeader()->setMinimumSectionSize(0);
    BrowseStringGrid->verticalHeader()->setDefaultSectionSize(20);
    BrowseStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BrowseStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    BrowseStringGrid->horizontalHeader()->setMinimumSectionSize(0);
    BrowseStringGrid->horizontalHeader()->setHighlightSections(false);
    // cellClicked sends the row before the column and counts the first step as row 0, while the
    // handler expects the column first and the header as row 0. A click on the third column of the
    // first step arrives as (0, 2) and is passed on as (2, 1).
    connect(BrowseStringGrid, &QTableWidget::cellClicked, this,
            [this](int row, int col) { BrowseStringGridSelectCell(col, row + 1); });

    // As a child of the viewport the box is placed in the same coordinates as the cells and is
    // clipped to their area, so it can lie over a cell without covering the header.
    ControlModeComboBox = Named(new QComboBox(BrowseStringGrid->viewport()), "ControlModeComboBox");
    ControlModeComboBox->hide();
    connect(ControlModeComboBox, &QComboBox::activated, this, &TProgramMain::ControlModeComboBoxChange);

    // Created without a parent; setLayout below hands it to toolBar, which then owns it.
    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (QToolButton *b :
         {NewSpeedBtn, SaveSpeedBtn, DelSpeedBtn, RenSpeedBtn, AddSpeedBtn, InsertSpeedBtn, MoveSpeedBtn})
        tools->addWidget(b);
    tools->addStretch();
    auto *toolBar = new QFrame(this);
    toolBar->setFrameShape(QFrame::StyledPanel);
    toolBar->setLayout(tools);

    auto *program = new QHBoxLayout;
    program->addWidget(NameLabel);
    program->addWidget(NameComboBox);
    program->addSpacing(12);
    program->addWidget(TestModeLabel);
    program->addWidget(SpringTestModeComboBox);
    program->addWidget(TorsionSpringTestModeComboBox);
    program->addStretch();
    program->addWidget(directionStack_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addLayout(program);
    // This is the only stretch factor in the column, so extra window height goes to the grid.
    layout->addWidget(BrowseStringGrid, 1);
}
