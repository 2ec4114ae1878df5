/*
 * Runs the dialog in which an operator designs a simple report: a table of chosen data fields,
 * titles, page texts and an optional curve picture. Showing the form loads the template file into
 * frReport1 and reads it back into the edits and the work table, which then hold the design.
 * Preview and save both rebuild the page from them through BuildReportPage, pass it through the
 * scratch file and then show or store it. The template is its own settings store: hidden memos
 * carry the edits' values, and object names carry each item's column, position and flags. A
 * snapshot, savedDesign_, tells whether closing has to ask about unsaved changes.
 */
#include "kovratest/reports/FastSimpleReportForm.h"

#include "common/InputChecks.h"
#include "common/InstallDir.h"
#include "common/ReportTemplates.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/ReportItems.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/FormBuilders.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

// Set by the constructor and cleared by the destructor of the form it points to; null while no
// designer exists.
TFastSimpleReport *FastSimpleReport = nullptr;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QLabel *label(QWidget *parent, const QString &caption, const QRect &bounds)
{
    return PlacedWidget<QLabel>(parent, nullptr, bounds, caption);
}

QLineEdit *edit(QWidget *parent, const char *name, const QRect &bounds, const QString &initial = {})
{
    return PlacedWidget<QLineEdit>(parent, name, bounds, initial);
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    const QRect &bounds)
{
    auto *made = PlacedWidget<QCheckBox>(parent, name, bounds, caption);
    made->setToolTip(hint);
    return made;
}

// Settings memo -> edit, in the order the show reads them back.
struct TextReadBack
{
    const char *object;
    // A pointer to member lets these tables be constants shared by all forms; the edit is reached
    // with this->*edit.
    QLineEdit *TFastSimpleReport::*edit;
};

const TextReadBack textsBeforeCheck[] = {
    {"Memo_Hint", &TFastSimpleReport::EditHint},
    {"Memo_Caption1", &TFastSimpleReport::EditCaption1},
    {"Memo_Caption2", &TFastSimpleReport::EditCaption2},
    {"Memo_LeftHead", &TFastSimpleReport::EditLeftHead},
    {"Memo_CenterHead", &TFastSimpleReport::EditCenterHead},
    {"Memo_RightHead", &TFastSimpleReport::EditRightHead},
    {"Memo_LeftFoot", &TFastSimpleReport::EditLeftFoot},
    {"Memo_CenterFoot", &TFastSimpleReport::EditCenterFoot},
    {"Memo_RightFoot", &TFastSimpleReport::EditRightFoot},
};
const TextReadBack layoutTexts[] = {
    {"Memo_TitleTop", &TFastSimpleReport::EditTitleTop}, {"Memo_Top", &TFastSimpleReport::EditTop},
    {"Memo_Left", &TFastSimpleReport::EditLeft},         {"Memo_Height", &TFastSimpleReport::EditHeight},
    {"Memo_Width_c", &TFastSimpleReport::EditWidth_c},   {"Memo_Width_d", &TFastSimpleReport::EditWidth_d},
};
const TextReadBack curveTexts[] = {
    {"Memo_Cruve_Height", &TFastSimpleReport::EditCruveHeight},
    {"Memo_Cruve_Width", &TFastSimpleReport::EditCruveWidth},
    {"Memo_Cruve_Caption", &TFastSimpleReport::EditCruveCaption},
    {"Memo_Cruve_CaptionX", &TFastSimpleReport::EditCruveCaptionX},
    {"Memo_Cruve_CaptionY", &TFastSimpleReport::EditCruveCaptionY},
};

// The title memo prefixes of the item objects with the flags they stand for.
struct ItemPrefix
{
    const char *title;
    const char *data;
    bool wholeLine, head, foot;
};
// The letter after Memo_ gives the block (H head, C body, F foot), and a T after it marks an item
// that takes a whole line. itemObjectName composes the same names when the page is built, so a
// change to one side needs the other, and templates already saved keep the old names.
const ItemPrefix itemPrefixes[] = {
    {"Memo_HText", "Memo_HData", false, true, false},   {"Memo_CText", "Memo_CData", false, false, false},
    {"Memo_FText", "Memo_FData", false, false, true},   {"Memo_HTText", "Memo_HTData", true, true, false},
    {"Memo_CTText", "Memo_CTData", true, false, false}, {"Memo_FTText", "Memo_FTData", true, false, true},
};

const char *flag(bool on)
{
    return on ? FlagYes : FlagNo;
}

// A plain decimal integer of a trimmed text; false for anything else.
bool integerOf(const QString &value, int *result)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    // On failure *result keeps its old value, so a caller must check the return value or set a
    // start value first. The layout edits let a point through, but 12.5 is refused here because
    // toInt takes whole numbers.
    if (ok)
        *result = number;
    return ok;
}

// Carries one setting inside the template file. The memo is invisible, so its bounds are mere
// placeholders; its name and its single line are what the read-back uses.
std::shared_ptr<ReportMemoView> hiddenMemo(const QString &name, const QString &line)
{
    auto memo = ReportMemoView::create(name);
    memo->setBounds(20, 20, 50, 20);
    memo->visible = false;
    memo->lines = {line};
    return memo;
}

// A new template's name must come back from the settings file as it was
// typed and must not be the scratch template the next new design overwrites.
bool IsRegistrableTemplateName(const QString &name)
{
    if (!IsSafeTemplateName(name) || name == QLatin1String(ScratchTemplateName))
        return false;
    // The settings file drops blanks around a value and a pair of quotes
    // around it, and holds only what GBK can.
    if (TrimBlanksAndControls(name) != name || fromGbk(toGbk(name)) != name)
        return false;
    // front() needs a non-empty name; saveNewTemplate has already turned an empty one away.
    const QChar first = name.front();
    // The length test keeps a name that is one lone quote from counting as a pair, since its first
    // and last character are the same one.
    return !(name.size() >= 2 && (first == u'"' || first == u'\'') && name.back() == first);
}

QString InvalidTemplateNameText()
{
    return QStringLiteral("模版名称无效！\n名称中不能有“/”、“\\”、“..”或控制字符，首尾不能有空格或引号，"
                          "也不能是tmp。");
}

QString TemplateNameTakenText()
{
    return QStringLiteral("报表名重复\n已有同名的报表模板，或该名称属于其他试验类型！");
}

} // namespace

// Drops the first column and the last three. Ten columns give mid(1, 6), that is indexes 1 to 6,
// without 0, 7, 8 and 9; five columns leave just index 1, and fewer than five leave nothing.
QStringList ReportDataColumns(const QStringList &stagingColumns)
{
    if (stagingColumns.size() < 5)
        return {};
    return stagingColumns.mid(1, stagingColumns.size() - 4);
}

TFastSimpleReport::TFastSimpleReport(QWidget *parent) : QDialog(parent)
{
    setUpReportDialog(this, "FastSimpleReport", QStringLiteral("设计简单报表"), 662, 540);
    buildItemArea();
    buildSettingsArea();
    frReport1.addPage();
    FastSimpleReport = this;
}

TFastSimpleReport::~TFastSimpleReport()
{
    // A later designer may have put itself into the global meanwhile; its pointer must survive the
    // end of this one.
    if (FastSimpleReport == this)
        FastSimpleReport = nullptr;
}

void TFastSimpleReport::buildItemArea()
{
    FieldLabel = label(this, QStringLiteral("可选数据字段"), QRect(8, 8, 150, 16));
    FieldListBox = new QListWidget(this);
    FieldListBox->setObjectName(QStringLiteral("FieldListBox"));
    FieldListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FieldListBox->setToolTip(QStringLiteral("拖动鼠标或者按下Ctrl可以选择多行"));
    FieldListBox->setGeometry(8, 26, 150, 270);

    AddSpeedBtn = reportSpeedButton(this, "AddSpeedBtn", QStringLiteral("添加"),
                                    QStringLiteral("添加数据字段"), QRect(164, 40, 66, 25));
    DelSpeedBtn = reportSpeedButton(this, "DelSpeedBtn", QStringLiteral("删除"),
                                    QStringLiteral("删除数据字段"), QRect(164, 72, 66, 25));
    AddAllSpeedBtn = reportSpeedButton(this, "AddAllSpeedBtn", QStringLiteral("添加全部"),
                                       QStringLiteral("添加全部数据字段"), QRect(164, 104, 66, 25));
    DelAllSpeedBtn = reportSpeedButton(this, "DelAllSpeedBtn", QStringLiteral("删除全部"),
                                       QStringLiteral("删除全部数据字段"), QRect(164, 136, 66, 25));
    UpSpeedBtn = reportSpeedButton(this, "UpSpeedBtn", QStringLiteral("上移"), QStringLiteral("上移数据字段"),
                                   QRect(164, 184, 66, 25));
    DownSpeedBtn = reportSpeedButton(this, "DownSpeedBtn", QStringLiteral("下移"),
                                     QStringLiteral("下移数据字段"), QRect(164, 216, 66, 25));

    ItemLabel = label(this, QStringLiteral("报表项目："), QRect(236, 8, 200, 16));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("报表中的字段"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setGeometry(236, 26, 418, 190);
    // The data module may not exist yet at this point; FormShow sets the data source again on each
    // show.
    if (MainDataModule)
        DBGrid1->SetDataSource(MainDataModule->DataSourceFastReport);

    CheckBox_line = checkBox(this, "CheckBox_line", QStringLiteral("通栏(当前项目打印时占用一整行)"),
                             QStringLiteral("设置字段单独占用一行"), QRect(236, 222, 230, 18));
    CheckBox_head = checkBox(this, "CheckBox_head", QStringLiteral("表头"),
                             QStringLiteral("设置字段在表头位置"), QRect(476, 222, 60, 18));
    CheckBox_foot = checkBox(this, "CheckBox_foot", QStringLiteral("表尾"),
                             QStringLiteral("设置字段在表尾位置"), QRect(546, 222, 60, 18));

    const struct
    {
        QLineEdit *TFastSimpleReport::*member;
        const char *name;
        const char *caption;
        int x, y;
    } layout[] = {{&TFastSimpleReport::EditWidth_c, "EditWidth_c", "文本宽度：", 236, 248},
                  {&TFastSimpleReport::EditWidth_d, "EditWidth_d", "数据项宽度：", 376, 248},
                  {&TFastSimpleReport::EditHeight, "EditHeight", "行高度：", 516, 248},
                  {&TFastSimpleReport::EditLeft, "EditLeft", "左边距：", 236, 274},
                  {&TFastSimpleReport::EditTop, "EditTop", "表头位置：", 376, 274},
                  {&TFastSimpleReport::EditTitleTop, "EditTitleTop", "页顶边距：", 516, 274}};
    for (const auto &l : layout) {
        label(this, text(l.caption), QRect(l.x, l.y + 2, 74, 16));
        QLineEdit *field = edit(this, l.name, QRect(l.x + 74, l.y, 50, 20));
        // Digits, backspace and points only; nothing pasted or dropped in.
        NumericKeyFilter::install(field, false, false, true, false)->setRefusePaste(true);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setAcceptDrops(false);
        this->*l.member = field;
    }
    EditTitleTop->setText(QStringLiteral("100"));

    connect(AddSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::AddSpeedBtnClick);
    connect(DelSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::DelSpeedBtnClick);
    connect(AddAllSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::AddAllSpeedBtnClick);
    connect(DelAllSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::DelAllSpeedBtnClick);
    connect(UpSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::UpSpeedBtnClick);
    connect(DownSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::DownSpeedBtnClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFastSimpleReport::DBGrid1CellClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFastSimpleReport::DBGrid1DblClick);
    // A state set in code runs the handler too, as the boxes' click events do.
    connect(CheckBox_line, &QCheckBox::toggled, this, &TFastSimpleReport::CheckBox_lineClick);
    connect(CheckBox_head, &QCheckBox::toggled, this, &TFastSimpleReport::CheckBox_headClick);
    connect(CheckBox_foot, &QCheckBox::toggled, this, &TFastSimpleReport::CheckBox_footClick);
}

void TFastSimpleReport::buildSettingsArea()
{
    label(this, QStringLiteral("标题："), QRect(8, 310, 50, 16));
    EditCaption1 = edit(this, "EditCaption1", QRect(60, 308, 250, 20));
    EditCaption1->setToolTip(QStringLiteral("报表标题"));
    label(this, QStringLiteral("副标题："), QRect(320, 310, 56, 16));
    EditCaption2 = edit(this, "EditCaption2", QRect(378, 308, 170, 20));
    EditCaption2->setToolTip(QStringLiteral("报表副标题"));

    const struct
    {
        QLineEdit *TFastSimpleReport::*member;
        const char *name;
        const char *caption;
        int x, y;
    } texts[] = {{&TFastSimpleReport::EditLeftHead, "EditLeftHead", "页眉(左)：", 8, 336},
                 {&TFastSimpleReport::EditCenterHead, "EditCenterHead", "页眉(中)：", 188, 336},
                 {&TFastSimpleReport::EditRightHead, "EditRightHead", "页眉(右)：", 368, 336},
                 {&TFastSimpleReport::EditLeftFoot, "EditLeftFoot", "页脚(左)：", 8, 362},
                 {&TFastSimpleReport::EditCenterFoot, "EditCenterFoot", "页脚(中)：", 188, 362},
                 {&TFastSimpleReport::EditRightFoot, "EditRightFoot", "页脚(右)：", 368, 362}};
    for (const auto &t : texts) {
        label(this, text(t.caption), QRect(t.x, t.y + 2, 64, 16));
        this->*t.member = edit(this, t.name, QRect(t.x + 64, t.y, 112, 20));
    }

    CheckBoxPrintCurve = checkBox(this, "CheckBoxPrintCurve", QStringLiteral("打印曲线"),
                                  QStringLiteral("点击选择打印曲线"), QRect(8, 394, 80, 18));
    label(this, QStringLiteral("类型："), QRect(96, 396, 40, 16));
    ComboBoxCurveType = new QComboBox(this);
    ComboBoxCurveType->setObjectName(QStringLiteral("ComboBoxCurveType"));
    for (const CurveType &type : CurveTypes)
        ComboBoxCurveType->addItem(text(type.item));
    // Adding the first item to an empty combo box makes it current, so the choice is taken back
    // here. The box stays disabled until 打印曲线 is checked, and FormShow picks type 0 as the start
    // value.
    ComboBoxCurveType->setCurrentIndex(-1);
    ComboBoxCurveType->setEnabled(false);
    ComboBoxCurveType->setGeometry(136, 392, 112, 22);
    label(this, QStringLiteral("宽度："), QRect(258, 396, 40, 16));
    EditCruveWidth = edit(this, "EditCruveWidth", QRect(298, 392, 50, 20), QStringLiteral("600"));
    label(this, QStringLiteral("高度："), QRect(358, 396, 40, 16));
    EditCruveHeight = edit(this, "EditCruveHeight", QRect(398, 392, 50, 20), QStringLiteral("400"));
    label(this, QStringLiteral("标题："), QRect(8, 422, 50, 16));
    EditCruveCaption = edit(this, "EditCruveCaption", QRect(60, 420, 150, 20));
    label(this, QStringLiteral("X轴标题："), QRect(218, 422, 64, 16));
    EditCruveCaptionX = edit(this, "EditCruveCaptionX", QRect(282, 420, 100, 20));
    label(this, QStringLiteral("Y轴标题："), QRect(390, 422, 64, 16));
    EditCruveCaptionY = edit(this, "EditCruveCaptionY", QRect(454, 420, 94, 20));

    label(this, QStringLiteral("模板提示："), QRect(8, 462, 64, 16));
    EditHint = edit(this, "EditHint", QRect(72, 460, 476, 20));

    SpeedButtonSave = reportSpeedButton(this, "SpeedButtonSave", QStringLiteral("保存"),
                                        QStringLiteral("保存模版"), QRect(566, 300, 88, 25));
    SpeedButtonCreate = reportSpeedButton(this, "SpeedButtonCreate", QStringLiteral("预览"),
                                          QStringLiteral("生成报表并预览"), QRect(566, 332, 88, 25));
    SpeedButtonCancel = reportSpeedButton(this, "SpeedButtonCancel", QStringLiteral("关闭"), QString(),
                                          QRect(566, 364, 88, 25));
    LandscapePrintCheckBox = checkBox(this, "LandscapePrintCheckBox", QStringLiteral("横向打印"), QString(),
                                      QRect(566, 400, 88, 18));

    connect(CheckBoxPrintCurve, &QCheckBox::toggled, this, &TFastSimpleReport::CheckBoxPrintCurveClick);
    // Only the operator's choice runs the change handler; code calls it itself.
    connect(ComboBoxCurveType, &QComboBox::activated, this, &TFastSimpleReport::ComboBoxCurveTypeChange);
    connect(LandscapePrintCheckBox, &QCheckBox::toggled, this,
            &TFastSimpleReport::LandscapePrintCheckBoxClick);
    connect(SpeedButtonCreate, &QToolButton::clicked, this, &TFastSimpleReport::SpeedButtonCreateClick);
    connect(SpeedButtonCancel, &QToolButton::clicked, this, &TFastSimpleReport::SpeedButtonCancelClick);
    connect(SpeedButtonSave, &QToolButton::clicked, this, &TFastSimpleReport::SpeedButtonSaveClick);
}

void TFastSimpleReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would throw away the changes the operator has made since the
    // form was opened.
    if (event->spontaneous())
        return;
    const bool usable = FormShow();
    // What the show filled in is the unchanged design.
    savedDesign_ = designState();
    // The rejection is queued because the dialog is still in the middle of being shown. The
    // snapshot has just been taken, so reject() finds no change and asks nothing.
    if (!usable)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Flattens the design into a list of strings that can be compared as a whole. The order of the
// parts is fixed, and the rows of the work table come in their current order, so moving an item
// counts as a change just like editing one. A new setting has to be added here, or closing would
// drop a change to it without asking.
QStringList TFastSimpleReport::designState() const
{
    QStringList state;
    for (const QLineEdit *edit :
         {EditWidth_c,     EditWidth_d,      EditHeight,        EditLeft,          EditTop,
          EditTitleTop,    EditCaption1,     EditCaption2,      EditLeftHead,      EditCenterHead,
          EditRightHead,   EditLeftFoot,     EditCenterFoot,    EditRightFoot,     EditCruveWidth,
          EditCruveHeight, EditCruveCaption, EditCruveCaptionX, EditCruveCaptionY, EditHint})
        state << edit->text();
    for (const QCheckBox *box : {CheckBoxPrintCurve, LandscapePrintCheckBox})
        state << QString::number(box->isChecked());
    state << QString::number(ComboBoxCurveType->currentIndex());
    // The items as the work table holds them, a pending change included.
    if (MainDataModule && MainDataModule->ADOTableFastReport->Active()) {
        const RecordSet &items = *MainDataModule->ADOTableFastReport;
        for (int row = 0; row < items.RecordCount(); ++row)
            for (int column = 0; column < items.FieldCount(); ++column)
                state << items.CellText(row, column);
    }
    return state;
}

bool TFastSimpleReport::designChanged() const
{
    // savedDesign_ is renewed at the end of a show and after a successful save, and at no other
    // time.
    return designState() != savedDesign_;
}

// 关闭, the frame's close button and Esc all end here: a changed design is
// offered for saving first, so that it is not lost without a word.
void TFastSimpleReport::reject()
{
    // The callback saves and then reports whether the design is now unchanged. A cancelled name
    // prompt or a failed write leaves savedDesign_ as it was, so the callback returns false and
    // the changes still count as unsaved.
    if (isVisible() && designChanged() && !MayCloseChangedDesign([this] {
            SpeedButtonSaveClick();
            return !designChanged();
        }))
        return;
    QDialog::reject();
}

bool TFastSimpleReport::editMode() const
{
    // Without the template window the form works as for a new design.
    return TempleReport && TempleReport->EditMode == 1;
}

QString TFastSimpleReport::ModeFile() const
{
    // Edit mode works on the chosen template's own file, a new design on the scratch file left by
    // the last build. The path may come back empty, which FormShow treats like a missing file.
    const QString name = editMode() ? TempleReport->TempletName : QLatin1String(ScratchTemplateName);
    return TemplateFilePath(InstallDir(), name);
}

// Prepares the form for one show and returns whether it can be used; on false showEvent closes it
// again. The order matters: the report is loaded first, then the work table is emptied, then start
// values go into the edits, and last the template's own values replace them.
bool TFastSimpleReport::FormShow()
{
    // 1. The file of the mode. Never the page the window last held: a new
    // template without its scratch file starts from one empty page, and an
    // edited template must exist.
    const QString file = ModeFile();
    if (file.isEmpty() || !QFile::exists(file)) {
        if (editMode()) {
            MessageBox(OpenTemplateFailedText(), QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
            return false;
        }
        MemoViews.clear();
        LineViews.clear();
        PictureViews.clear();
        frReport1.clearPages();
        frReport1.addPage();
    } else if (const ReportResult loaded = frReport1.loadFromFile(file); !loaded) {
        MessageBox(OpenTemplateFailedText() + QLatin1Char('\n') + loaded.error(), QStringLiteral("错误"),
                   MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The read-back and the page builder use page(0), so a template file without pages gets one
    // here.
    if (frReport1.pageCount() == 0)
        frReport1.addPage();

    // 2. The work table, emptied, in the grid.
    if (!MainDataModule || !OpenEmptyWorkTable(*MainDataModule))
        return false;
    DBGrid1->SetDataSource(MainDataModule->DataSourceFastReport);
    // Column 0, the key, is hidden, and the five columns after it get their widths. The count is
    // checked first because indexes 0 to 5 are used without further tests.
    if (DBGrid1->ColumnCount() >= 6) {
        DBGrid1->SetColumnVisible(0, false);
        const int widths[] = {150, 150, 30, 30, 30};
        for (int i = 0; i < 5; ++i)
            DBGrid1->SetColumnWidth(i + 1, widths[i]);
    }
    // The preview gets its field values through this data set's resolver.
    frDBDataSet1.DataSet = MainDataModule->RepADOQuery;

    // 3. The data columns.
    FieldListBox->clear();
    RecordSet *data = MainDataModule->RepADOQuery;
    // While the staging query is closed the list stays empty, and the template's items can still
    // be edited.
    if (data->Active())
        FieldListBox->addItems(ReportDataColumns(data->FieldNames()));

    // 4. Start values.
    EditTop->setText(QStringLiteral("210"));
    EditTitleTop->setText(QStringLiteral("100"));
    EditLeft->setText(QStringLiteral("100"));
    EditHeight->setText(QStringLiteral("30"));
    EditWidth_c->setText(QStringLiteral("134"));
    EditWidth_d->setText(QStringLiteral("145"));
    EditCruveHeight->setText(QStringLiteral("400"));
    EditCruveWidth->setText(QStringLiteral("600"));
    ComboBoxCurveType->setCurrentIndex(0);
    // Setting the index in code does not emit activated, so the handler is called by hand to fill
    // the three curve titles. The read-back below then puts the template's own titles over them.
    ComboBoxCurveTypeChange();

    // 5 and 6 under one guard: what was read back before a failure stays.
    try {
        readBackSettings();
        readBackItems();
    } catch (const RecordSetError &) {
        RecordSet &items = *MainDataModule->ADOTableFastReport;
        // A failure between Append and Post leaves a half-filled new row; it is dropped so that
        // the table can be used again. The rows posted before it stay, and the form still opens.
        if (items.Active() && items.GetState() == RecordSet::State::Insert)
            items.Cancel();
    }
    return true;
}

// Copies the hidden memos and page texts of the loaded template into the edits. A memo the
// template does not have leaves its edit as it stands.
void TFastSimpleReport::readBackSettings()
{
    const auto apply = [this](const TextReadBack &row) {
        if (const ReportMemoView *memo = frReport1.findMemo(QLatin1String(row.object)))
            (this->*row.edit)->setText(MemoText(*memo));
    };
    for (const TextReadBack &row : textsBeforeCheck)
        apply(row);
    // When this changes the box, its toggled signal runs LandscapePrintCheckBoxClick, which turns
    // page 0 to match.
    if (const ReportMemoView *check = frReport1.findMemo(QStringLiteral("Memo_Check")))
        LandscapePrintCheckBox->setChecked(MemoText(*check) == QLatin1String("1"));
    for (const TextReadBack &row : layoutTexts)
        apply(row);
    for (int type = 0; type < int(CurveTypes.size()); ++type) {
        // The presence of a picture object is what says that the template prints a curve, and its
        // name says which type. Should a template hold several, the highest type wins because the
        // loop runs on. ComboBoxCurveTypeChange is not called, as the titles come from the
        // template in the next loop.
        if (frReport1.findObject(QLatin1String(CurveTypes[size_t(type)].picture))) {
            CheckBoxPrintCurve->setChecked(true);
            ComboBoxCurveType->setCurrentIndex(type);
        }
    }
    for (const TextReadBack &row : curveTexts)
        apply(row);
}

// Rebuilds the work table from object names alone. An item's name is a prefix, its column and its
// row index run together, for example Memo_CText最大力2 for a body item in the third row. The outer
// loop counts that index upwards, so the items come back in the order they had when the page was
// built.
void TFastSimpleReport::readBackItems()
{
    RecordSet &items = *MainDataModule->ADOTableFastReport;
    // All columns of the query are tried, not just those the field list offers.
    const QStringList columns =
        MainDataModule->RepADOQuery->Active() ? MainDataModule->RepADOQuery->FieldNames() : QStringList();
    // A name like "Memo_CText最大力11" spells both 最大力1 + 1 and 最大力 + 11:
    // the item's data memo names its real column, and an object counts once.
    std::set<const ReportObject *> taken;
    // The object count is a sufficient bound for the index: the builder gives each item two memos,
    // so n items with indexes 0 to n - 1 mean at least 2n objects.
    const int objects = frReport1.page(0).count();
    for (int n = 0; n < objects; ++n) {
        const QString index = QString::number(n);
        for (const QString &column : columns) {
            for (const ItemPrefix &prefix : itemPrefixes) {
                const ReportMemoView *title =
                    frReport1.findMemo(QLatin1String(prefix.title) + column + index);
                if (!title || taken.count(title))
                    continue;
                // The data memo holds the field reference in brackets. Including the closing
                // bracket in the search keeps 最大力 from matching a reference to 最大力11. An item
                // without a data memo is accepted on its title alone.
                const ReportMemoView *data = frReport1.findMemo(QLatin1String(prefix.data) + column + index);
                if (data && !data->lines.join(QLatin1Char('\n'))
                                 .contains(kReportFieldPrefix + column + QLatin1Char(']')))
                    continue;
                taken.insert(title);
                // An exception before Post leaves the table in insert state; FormShow catches it
                // and cancels the row.
                items.Append();
                items.FieldByName(text(ItemTitleColumn)).SetAsString(MemoText(*title));
                items.FieldByName(text(ItemNameColumn)).SetAsString(column);
                items.FieldByName(text(WholeLineColumn)).SetAsString(text(flag(prefix.wholeLine)));
                items.FieldByName(text(HeadColumn)).SetAsString(text(flag(prefix.head)));
                items.FieldByName(text(FootColumn)).SetAsString(text(flag(prefix.foot)));
                items.Post();
            }
        }
    }
}

// The entries come in list order, whatever order they were selected in.
QStringList TFastSimpleReport::fieldEntries(bool selectedOnly) const
{
    QStringList fields;
    for (int i = 0; i < FieldListBox->count(); ++i) {
        const QListWidgetItem *entry = FieldListBox->item(i);
        if (!selectedOnly || entry->isSelected())
            fields << entry->text();
    }
    return fields;
}

void TFastSimpleReport::AddSpeedBtnClick()
{
    // Test type 0 stands in while the system parameters are not loaded.
    if (MainDataModule)
        AddReportItems(*MainDataModule->ADOTableFastReport, fieldEntries(true),
                       SysPara ? SysPara->CurrentTestType : 0);
}

void TFastSimpleReport::AddAllSpeedBtnClick()
{
    if (!MainDataModule)
        return;
    AddAllReportItems(*MainDataModule->ADOTableFastReport, fieldEntries(false));
    // The fit measures the titles in the work table, so it has to follow the adding.
    FitTitleWidth();
}

void TFastSimpleReport::DelSpeedBtnClick()
{
    if (MainDataModule)
        DeleteReportItem(*MainDataModule->ADOTableFastReport);
}

void TFastSimpleReport::DelAllSpeedBtnClick()
{
    if (MainDataModule)
        DeleteAllReportItems(*MainDataModule->ADOTableFastReport);
}

// ---- Item rows. On an empty work table there is no current row: nothing acts.

namespace {

// Gives the work table only when it is open and has a row to act on. The item handlers go through
// here, so a null result makes them do nothing.
RecordSet *currentItems()
{
    if (!MainDataModule)
        return nullptr;
    RecordSet *items = MainDataModule->ADOTableFastReport;
    return items->Active() && !items->IsEmpty() ? items : nullptr;
}

} // namespace

void TFastSimpleReport::DBGrid1CellClick()
{
    RecordSet *items = currentItems();
    if (!items)
        return;
    // All three flags are read before a box is set. A box that changes runs its handler at once,
    // and that writes to this very row: checking 表头 while 表尾 is still checked from the row before
    // would clear the foot flag too. The values read up front decide what the boxes show in the
    // end.
    try {
        const bool line = items->FieldByName(text(WholeLineColumn)).AsString() == text(FlagYes);
        const bool head = items->FieldByName(text(HeadColumn)).AsString() == text(FlagYes);
        const bool foot = items->FieldByName(text(FootColumn)).AsString() == text(FlagYes);
        CheckBox_line->setChecked(line);
        CheckBox_head->setChecked(head);
        CheckBox_foot->setChecked(foot);
    } catch (const RecordSetError &) {
    }
}

// Writes one flag into the current row. A refused write is cancelled quietly, so the table does
// not stay in edit state and the next action can start from browse state.
void TFastSimpleReport::setFlag(const char *column, bool on)
{
    RecordSet *items = currentItems();
    if (!items)
        return;
    try {
        items->Edit();
        items->FieldByName(text(column)).SetAsString(text(flag(on)));
        items->Post();
    } catch (const RecordSetError &) {
        if (items->GetState() != RecordSet::State::Browse)
            items->Cancel();
    }
}

void TFastSimpleReport::CheckBox_lineClick()
{
    setFlag(WholeLineColumn, CheckBox_line->isChecked());
}

void TFastSimpleReport::CheckBox_headClick()
{
    // Head and foot exclude each other. Unchecking the other box runs CheckBox_footClick before
    // this method goes on, so the foot flag is cleared in the row first and the head flag written
    // after it. The nested call finds its own box unchecked and goes no deeper.
    if (CheckBox_head->isChecked())
        CheckBox_foot->setChecked(false);
    setFlag(HeadColumn, CheckBox_head->isChecked());
}

void TFastSimpleReport::CheckBox_footClick()
{
    // The mirror image of the head box: the head flag is cleared through its own handler before
    // the foot flag is set.
    if (CheckBox_foot->isChecked())
        CheckBox_head->setChecked(false);
    setFlag(FootColumn, CheckBox_foot->isChecked());
}

void TFastSimpleReport::DBGrid1DblClick()
{
    RecordSet *items = currentItems();
    if (!items)
        return;
    try {
        const QString title = items->FieldByName(text(ItemTitleColumn)).AsString();
        // A cancelled prompt falls back to the old title and so ends at the comparison below
        // without touching the row. An emptied title is accepted and makes the title blank.
        const QString typed =
            InputBox(QStringLiteral("修改项目标题"), QStringLiteral("请输入项目标题"), title).value_or(title);
        if (typed == title)
            return;
        items->Edit();
        items->FieldByName(text(ItemTitleColumn)).SetAsString(typed);
        items->Post();
    } catch (const RecordSetError &e) {
        if (items->GetState() != RecordSet::State::Browse)
            items->Cancel();
        ShowRecordSetError(e);
    }
}

// Exchanges columns 1 to 5 of the current row and row `other` (1-based), the
// key staying with its row; `other` is current afterwards. Both rows change
// or neither: a refused second write puts the first row back.
void TFastSimpleReport::exchangeWithRow(int other)
{
    RecordSet *items = currentItems();
    if (!items)
        return;
    // Reading the other row moves the cursor, so the number of this row is kept for the way back
    // and for undoing the first write.
    const int current = items->RecNo();
    const auto read = [items] {
        QStringList values;
        // Counting starts at 1 to leave out the key in column 0; values[c - 1] in the writer makes
        // up for that offset.
        for (int c = 1; c < items->FieldCount(); ++c)
            values << items->Fields(c).AsString();
        return values;
    };
    const auto write = [items](const QStringList &values) {
        items->Edit();
        for (int c = 1; c < items->FieldCount(); ++c)
            items->Fields(c).SetAsString(values[c - 1]);
        items->Post();
    };
    QStringList otherValues;
    QStringList currentValues;
    try {
        // Both rows are read before either is written, since the first write destroys the values
        // the second one needs.
        items->SetRecNo(other);
        otherValues = read();
        items->SetRecNo(current);
        currentValues = read();
        write(otherValues);
    } catch (const RecordSetError &e) {
        // Only the first row could have been in edit state here, so cancelling leaves both rows as
        // they were.
        if (items->GetState() != RecordSet::State::Browse)
            items->Cancel();
        ShowRecordSetError(e);
        return;
    }
    try {
        items->SetRecNo(other);
        write(currentValues);
    } catch (const RecordSetError &e) {
        if (items->GetState() != RecordSet::State::Browse)
            items->Cancel();
        // The first row already holds the other row's values; its own are written back. If that
        // fails too, its edit is cancelled, and the operator is shown the first error, which
        // started it all.
        try {
            items->SetRecNo(current);
            write(currentValues);
        } catch (const RecordSetError &) {
            if (items->GetState() != RecordSet::State::Browse)
                items->Cancel();
        }
        ShowRecordSetError(e);
    }
}

void TFastSimpleReport::UpSpeedBtnClick()
{
    RecordSet *items = currentItems();
    // Row numbers start at 1, so the first row has nothing above it. From row 3 the exchange is
    // with row 2, which is current afterwards; repeated clicks therefore carry the same item
    // further up.
    if (!items || items->RecNo() < 2)
        return;
    exchangeWithRow(items->RecNo() - 1);
}

void TFastSimpleReport::DownSpeedBtnClick()
{
    RecordSet *items = currentItems();
    // The last row has nothing below it to change places with.
    if (!items || items->RecNo() >= items->RecordCount())
        return;
    exchangeWithRow(items->RecNo() + 1);
}

// ---- Curve, orientation, preview

void TFastSimpleReport::CheckBoxPrintCurveClick()
{
    const bool on = CheckBoxPrintCurve->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{ComboBoxCurveType, EditCruveHeight, EditCruveWidth,
                                          EditCruveCaption, EditCruveCaptionX, EditCruveCaptionY})
        w->setEnabled(on);
}

void TFastSimpleReport::ComboBoxCurveTypeChange()
{
    const int type = ComboBoxCurveType->currentIndex();
    // Without a valid type or system parameters the titles stay as they are; otherwise the three
    // edits are overwritten, including anything typed there.
    if (type < 0 || type >= int(CurveTypes.size()) || !SysPara)
        return;
    // The designer's titles follow the plain curves, stress-strain or not.
    SYSPARA plain = *SysPara;
    plain.StressStrainCurve = false;
    EditCruveCaption->setText(text(CurveTypes[size_t(type)].title));
    EditCruveCaptionX->setText(CurveBottomTitle(type, plain));
    EditCruveCaptionY->setText(CurveLeftTitle(type, plain));
}

void TFastSimpleReport::LandscapePrintCheckBoxClick()
{
    if (frReport1.pageCount() == 0)
        frReport1.addPage();
    // Page 0 alone is turned here. A separate page for the curve picture takes its orientation
    // from page 0 when it is built.
    frReport1.page(0).setOrientation(LandscapePrintCheckBox->isChecked() ? ReportOrientation::Landscape
                                                                         : ReportOrientation::Portrait);
}

// Empties the report for a rebuild, keeping page 0 itself with its paper, orientation and margins.
// The three lists hold the same objects as the page, so both are cleared together.
void TFastSimpleReport::ClearReportPage()
{
    if (frReport1.pageCount() == 0)
        return;
    // The page's objects go unless a list still records them; the lists are
    // emptied with the page so that nothing outlives a build.
    frReport1.page(0).takeAll();
    // A page of its own that an earlier build gave the curve picture goes
    // with it; pages with anything else on them are not the builder's.
    while (frReport1.pageCount() > 1) {
        const auto &objects = frReport1.page(frReport1.pageCount() - 1).objects();
        // all_of is true for a page without objects, so an empty last page goes as well. The loop
        // works from the end and stops at the first page that holds anything but curve pictures;
        // pages in front of that one are not looked at.
        if (!std::all_of(objects.begin(), objects.end(),
                         [](const ReportObjectPtr &o) { return IsCurvePictureName(o->name()); }))
            break;
        frReport1.removePagesFrom(frReport1.pageCount() - 1);
    }
    MemoViews.clear();
    LineViews.clear();
    PictureViews.clear();
}

// Adds the curve's settings and its picture to the built page. It relies on LastRowTop, so the
// items have to be placed first. When the picture cannot be drawn or loaded the build goes on
// without it.
void TFastSimpleReport::CreateCurveObjects()
{
    if (!CheckBoxPrintCurve->isChecked())
        return;
    int height = 0;
    int width = 0;
    // Blank or non-numeric sizes stop the curve part alone; the table and texts already on the
    // page stay.
    if (!integerOf(EditCruveHeight->text(), &height) || !integerOf(EditCruveWidth->text(), &width)) {
        MessageBox(QStringLiteral("曲线高度、曲线宽度不能为空！"), QStringLiteral("提示"));
        return;
    }
    if (frReport1.pageCount() == 0)
        frReport1.addPage();
    ReportPage &page = frReport1.page(0);
    const std::pair<const char *, QString> memos[] = {
        {"Memo_Cruve_Height", QString::number(height)},
        {"Memo_Cruve_Width", QString::number(width)},
        {"Memo_Cruve_Caption", EditCruveCaption->text()},
        {"Memo_Cruve_CaptionX", EditCruveCaptionX->text()},
        {"Memo_Cruve_CaptionY", EditCruveCaptionY->text()},
    };
    // The settings go in before the drawing is tried, so the template keeps them even when no
    // picture can be made.
    for (const auto &[name, line] : memos) {
        auto memo = hiddenMemo(QLatin1String(name), line);
        page.append(memo);
        MemoViews.push_back(memo);
    }
    const int type = ComboBoxCurveType->currentIndex();
    if (type < 0 || type >= int(CurveTypes.size()) || !SysPara)
        return;
    const QString bitmap = CurvePicturePath();
    // The picture is drawn at the full size typed in the edits. FitCurvePicture below changes just
    // the bounds it is printed in.
    if (bitmap.isEmpty() || !DrawCurvePicture(type, BoardCurveSeries(type), width, height, *SysPara, bitmap))
        return;
    auto picture = ReportPictureView::create(QLatin1String(CurveTypes[size_t(type)].picture));
    picture->bandAlign = BandAlign::Center;
    if (!picture->loadBitmap(bitmap))
        return;
    // The wanted place may lie below the paper's bottom (a long item table):
    // the picture then shrinks into the room left or moves to a page of its own.
    const CurvePicturePlace place = FitCurvePicture(page, LastRowTop + 50, width, height);
    picture->setBounds(CurvePictureLeft(page), place.top, place.width, place.height);
    if (place.page == 0) {
        page.append(picture);
    } else {
        // A second page that ClearReportPage kept because it holds other objects is used again;
        // otherwise one is added.
        ReportPage &next = frReport1.pageCount() > 1 ? frReport1.page(1) : frReport1.addPage();
        // Page 0 is looked up again after addPage, so nothing below relies on the earlier
        // reference still being valid once the page list has grown. The other page must match its
        // paper and margins because the picture's place was worked out from them.
        const ReportPage &first = frReport1.page(0);
        next.setOrientation(first.orientation());
        next.setPaperSize(first.paperWidth(), first.paperHeight());
        next.marginLeft = first.marginLeft;
        next.marginTop = first.marginTop;
        next.marginRight = first.marginRight;
        next.marginBottom = first.marginBottom;
        next.append(picture);
    }
    PictureViews.push_back(picture);
}

// ---- Page build

namespace {

// One row of the work table as the build places it.
struct PageItem
{
    QString name;
    QString title;
    bool whole = false;
    int block = 1; // 0 head, 1 body, 2 foot
    int recNo = 0; // position in the work table, from 1
};

// Indexed by PageItem::block; the letters must agree with those in itemPrefixes.
const char *const blockLetters[] = {"H", "C", "F"};

// Prefix, column and row index run together, as the read-back expects.
QString itemObjectName(const PageItem &item, const char *part)
{
    // For column 最大力 in row 3 the title memo of a half-width body item is Memo_CText最大力2, and that
    // of a whole-line head item Memo_HTText最大力2. The index is recNo - 1, as the read-back counts
    // from 0.
    return QLatin1String("Memo_") + QLatin1String(blockLetters[item.block]) +
           (item.whole ? QStringLiteral("T") : QString()) + QLatin1String(part) + item.name +
           QString::number(item.recNo - 1);
}

// The left of a centred title: 379 - 6.8 n in extended precision, which for
// n a multiple of 5 lies a hair above the whole number (60 bytes give -28).
int titleLeft(int bytes)
{
    // The double nearest to 6.8 lies slightly below it, so 60 bytes give a value just above -29,
    // and truncation toward zero makes it -28. Rounding the product to a double first would give
    // exactly 408 and so -29. For 20 bytes the result is 243.
    return int(std::trunc(379.0L - static_cast<long double>(6.8) * bytes));
}

// The top of the page-foot texts: paper height x 6.4 / 18 - 20, truncated.
// In whole numbers, so that 2970 gives exactly 1036.
int footTop(int paperHeight)
{
    // Both terms are brought over 180: 6.4 / 18 is 64 / 180 and 20 is 3600 / 180. A height of 2970
    // gives 186480 / 180 = 1036; 2100 gives 130800 / 180, cut to 726.
    return (paperHeight * 64 - 3600) / 180;
}

std::shared_ptr<ReportMemoView> textMemo(const QString &name, const QString &text, int fontSize,
                                         BandAlign align, const QRect &bounds)
{
    auto memo = ReportMemoView::create(name);
    memo->fontName = QStringLiteral("宋体");
    memo->fontSize = fontSize;
    memo->bandAlign = align;
    memo->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    memo->lines = {text};
    return memo;
}

// The title column as wide as its longest title (12 pt 宋体), or as wide as
// the printable width leaves beside the data columns.
int fittedTitleWidth(const ReportPage &page, int left, int dataWidth, const QStringList &titles)
{
    double widest = 0;
    for (const QString &title : titles)
        widest = std::max(widest, reportTextWidth(title, QStringLiteral("宋体"), 12));
    // The title starts 5 units into its cell; as much again keeps it off the rule.
    const int wanted = int(std::ceil(widest)) + 10;
    const int printRight = int(reportUnitsFromTenthsMm(page.paperWidth() - page.marginRight));
    // The table has two title and two data columns, so each pair gets half the printable width.
    // With a right edge at 780, left 100 and data width 145 the room is 340 - 145 = 195. A longest
    // title of 150 units then gets 160, while one of 200 is held to 195.
    const int room = (printRight - left) / 2 - dataWidth;
    return std::min(wanted, room);
}

} // namespace

// Widens the title column to suit the titles now in the work table. It does nothing when the table
// is closed or when the left edge or the data width is not a whole number, because the room cannot
// be worked out without them.
void TFastSimpleReport::FitTitleWidth()
{
    if (!MainDataModule)
        return;
    const RecordSet &items = *MainDataModule->ADOTableFastReport;
    const int titleColumn = items.Active() ? items.FieldIndex(text(ItemTitleColumn)) : -1;
    int titleWidth = 0, left = 0, dataWidth = 0;
    if (titleColumn < 0 || !integerOf(TrimBlanksAndControls(EditLeft->text()), &left) ||
        !integerOf(TrimBlanksAndControls(EditWidth_d->text()), &dataWidth))
        return;
    QStringList titles;
    for (int row = 0; row < items.RecordCount(); ++row)
        titles << items.CellText(row, titleColumn);
    // The paper the template prints on, turned as 横向打印 says.
    ReportPage paper;
    // The paper is copied into a page of its own, so that turning it for the calculation does not
    // touch the report.
    if (frReport1.pageCount() > 0) {
        const ReportPage &page = frReport1.page(0);
        paper.setOrientation(page.orientation());
        paper.setPaperSize(page.paperWidth(), page.paperHeight());
        paper.marginRight = page.marginRight;
    }
    paper.setOrientation(LandscapePrintCheckBox->isChecked() ? ReportOrientation::Landscape
                                                             : ReportOrientation::Portrait);
    const int fitted = fittedTitleWidth(paper, left, dataWidth, titles);
    // The column is never made narrower here: a width the operator chose larger than needed stays,
    // and an unreadable one is replaced.
    if (!integerOf(TrimBlanksAndControls(EditWidth_c->text()), &titleWidth) || titleWidth < fitted)
        EditWidth_c->setText(QString::number(fitted));
}

// Reads the six layout edits as whole numbers. The first bad one ends the reading with *layout
// partly filled, so its values may be used only after a true result. Negative numbers pass, and so
// does the limit of 100000 itself.
bool TFastSimpleReport::readLayout(PageLayout *layout) const
{
    const std::pair<QLineEdit *, int *> fields[] = {
        {EditWidth_c, &layout->titleWidth}, {EditWidth_d, &layout->dataWidth},
        {EditHeight, &layout->rowHeight},   {EditLeft, &layout->left},
        {EditTop, &layout->tableTop},       {EditTitleTop, &layout->titleTop}};
    // Beyond a few metres of paper the sums of the grid would overflow.
    constexpr int limit = 100000;
    for (const auto &[edit, value] : fields) {
        if (!integerOf(TrimBlanksAndControls(edit->text()), value) || *value > limit || *value < -limit)
            return false;
    }
    return true;
}

// The memo goes both onto page 0 and into the list. ClearReportPage empties the two together, so
// objects should be added through here and addLine.
void TFastSimpleReport::addMemo(const std::shared_ptr<ReportMemoView> &memo)
{
    frReport1.page(0).append(memo);
    MemoViews.push_back(memo);
}

// A height of 0 makes a horizontal rule and a width of 0 a vertical one.
void TFastSimpleReport::addLine(const QString &name, int left, int top, int width, int height)
{
    auto line = ReportLineView::create(name);
    line->setBounds(left, top, width, height);
    frReport1.page(0).append(line);
    LineViews.push_back(line);
}

// Puts on the page what does not depend on the items: hidden memos with the layout values, then
// the visible titles, page heads and page feet. The layout memos get the parsed numbers rather
// than the typed text, so stray blanks do not reach the template.
void TFastSimpleReport::addSettingsAndTexts(const PageLayout &layout)
{
    const std::pair<const char *, QString> settings[] = {
        {"Memo_Hint", EditHint->text()},
        {"Memo_Check", LandscapePrintCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {"Memo_TitleTop", QString::number(layout.titleTop)},
        {"Memo_Top", QString::number(layout.tableTop)},
        {"Memo_Left", QString::number(layout.left)},
        {"Memo_Height", QString::number(layout.rowHeight)},
        {"Memo_Width_c", QString::number(layout.titleWidth)},
        {"Memo_Width_d", QString::number(layout.dataWidth)},
    };
    for (const auto &[name, line] : settings)
        addMemo(hiddenMemo(QLatin1String(name), line));

    // Taken from the current paper height, so the foot texts move up when the page is turned to
    // landscape.
    const int foot = footTop(frReport1.page(0).paperHeight());
    const struct
    {
        const char *name;
        QLineEdit *edit;
        int fontSize;
        BandAlign align;
        bool title;
        int top;
    } texts[] = {
        {"Memo_Caption1", EditCaption1, 18, BandAlign::Center, true, layout.titleTop},
        {"Memo_Caption2", EditCaption2, 18, BandAlign::Center, true, layout.titleTop + 40},
        {"Memo_LeftHead", EditLeftHead, 6, BandAlign::Left, false, 20},
        {"Memo_CenterHead", EditCenterHead, 6, BandAlign::Center, false, 20},
        {"Memo_RightHead", EditRightHead, 6, BandAlign::Right, false, 20},
        {"Memo_LeftFoot", EditLeftFoot, 6, BandAlign::Left, false, foot},
        {"Memo_Centerfoot", EditCenterFoot, 6, BandAlign::Center, false, foot},
        {"Memo_RightFoot", EditRightFoot, 6, BandAlign::Right, false, foot},
    };
    for (const auto &t : texts) {
        const QString typed = t.edit->text();
        if (typed.isEmpty())
            continue;
        // Widths follow the printed bytes: a Chinese character counts 2.
        const int bytes = int(toGbk(typed).size());
        // A title of 12 Chinese characters has 24 bytes: it is 360 wide and starts at 215 (379 -
        // 163.2, truncated). A head or foot text of 10 bytes is 70 wide.
        const QRect bounds =
            t.title ? QRect(titleLeft(bytes), t.top, 15 * bytes, 40) : QRect(20, t.top, 7 * bytes, 20);
        addMemo(textMemo(QLatin1String(t.name), typed, t.fontSize, t.align, bounds));
    }
}

// Lays out the items in two columns of title and data, the head block first, then the body with
// its rules, then the foot. *rowTop comes in as the table's top and goes out as the top of the row
// after the last one. On false a row of the work table was changed and the page is half built, so
// the caller has to clear it and start again.
bool TFastSimpleReport::placeItems(const PageLayout &layout, int *rowTop)
{
    RecordSet &table = *MainDataModule->ADOTableFastReport;
    const QString yes = text(FlagYes);
    std::vector<PageItem> items;
    // All rows are copied before anything is placed. The layout needs to look ahead in the list,
    // and it moves the table's cursor when it has to change a row.
    if (table.Active())
        table.First();
    while (table.Active() && !table.Eof()) {
        PageItem item;
        item.name = table.FieldByName(text(ItemNameColumn)).AsString();
        item.title = table.FieldByName(text(ItemTitleColumn)).AsString();
        item.whole = table.FieldByName(text(WholeLineColumn)).AsString() == yes;
        const bool head = table.FieldByName(text(HeadColumn)).AsString() == yes;
        const bool foot = table.FieldByName(text(FootColumn)).AsString() == yes;
        // A row that carries both flags is placed in the head.
        item.block = head ? 0 : foot ? 2 : 1;
        // Counted in table order from 1, so it can be handed to SetRecNo later and gives the index
        // in the object names.
        item.recNo = int(items.size()) + 1;
        items.push_back(item);
        table.Next();
    }

    const PageLayout &g = layout;
    const int H = g.rowHeight;
    const int L = g.left;
    const int rowWidth = 2 * (g.titleWidth + g.dataWidth);
    // The texts start 5 units inside their cells. With left 100, title width 134 and data width
    // 145 the four columns start at 105, 239, 384 and 518, in a table 558 wide.
    const int leftTitleX = L + 5;
    const int leftDataX = L + 5 + g.titleWidth;
    const int rightTitleX = L + 5 + g.titleWidth + g.dataWidth;
    const int rightDataX = L + 5 + 2 * g.titleWidth + g.dataWidth;
    ReportPage &page = frReport1.page(0);
    const auto rowLine = [&](int left, int top, int width, int height) {
        // The page's object count grows with every line and memo added, so no two of these rules
        // get the same name.
        addLine(QStringLiteral("Line") + QString::number(page.count()), left, top, width, height);
    };
    const auto cell = [&](const PageItem &item, bool data, int x, int R) {
        // The data cell holds a field reference in brackets, which is filled in at output and
        // which readBackItems searches for; the title cell holds plain text.
        const QString line =
            data ? QLatin1Char('[') + kReportFieldPrefix + item.name + QLatin1Char(']') : item.title;
        addMemo(textMemo(itemObjectName(item, data ? "Data" : "Text"), line, 12, BandAlign::None,
                         QRect(x, R + 5, 200, 20)));
    };

    int &R = *rowTop;
    // Remembers where the body starts, below the head rows, so that the side rules of the frame
    // can be drawn once its height is known.
    int bodyTop = R;
    const int lastRecNo = int(items.size());
    for (int block = 0; block < 3; ++block) {
        const bool body = block == 1;
        // True while the left half of the current row is taken and the right half is free. It
        // starts afresh for each block, so items of different blocks do not share a row.
        bool rightNext = false;
        if (body)
            bodyTop = R;
        for (size_t k = 0; k < items.size(); ++k) {
            const PageItem &item = items[k];
            if (item.block != block)
                continue;
            if (item.whole && rightNext) {
                // The half item on the left takes the whole row instead; the
                // page is built again with it.
                table.SetRecNo(LeftItemBookmark);
                table.Edit();
                table.FieldByName(text(WholeLineColumn)).SetAsString(yes);
                table.Post();
                return false;
            }
            // A whole item puts its data at the start of the second title column and leaves out
            // the inner rules, so the data has the rest of the line. Rules are drawn for the body
            // alone; head and foot items are plain text.
            if (item.whole) {
                if (body)
                    rowLine(L, R, rowWidth, 0);
                cell(item, false, leftTitleX, R);
                if (body)
                    rowLine(L + g.titleWidth, R, 0, H);
                cell(item, true, rightTitleX, R);
                R += H;
            } else if (!rightNext) {
                if (body)
                    rowLine(L, R, rowWidth, 0);
                cell(item, false, leftTitleX, R);
                if (body)
                    rowLine(L + g.titleWidth, R, 0, H);
                // The last item of the table, when it lands on the left, has no neighbour to come.
                // Its data is set like that of a whole item, and the rule that would open the
                // right half is left out.
                if (item.recNo != lastRecNo) {
                    cell(item, true, leftDataX, R);
                    if (body)
                        rowLine(L + g.titleWidth + g.dataWidth, R, 0, H);
                } else {
                    cell(item, true, rightTitleX, R);
                }
                LeftItemBookmark = item.recNo;
                rightNext = true;
                const bool moreInBlock = std::any_of(items.begin() + std::ptrdiff_t(k) + 1, items.end(),
                                                     [block](const PageItem &i) { return i.block == block; });
                // The row is normally closed by the item on the right. When the block has no
                // further item, as with an odd number of half items, it has to be closed here, or
                // the next block would be written over it.
                if (!moreInBlock)
                    R += H;
            } else {
                cell(item, false, rightTitleX, R);
                if (body)
                    rowLine(L + 2 * g.titleWidth + g.dataWidth, R, 0, H);
                cell(item, true, rightDataX, R);
                if (body)
                    rowLine(L + rowWidth, R, 0, H);
                R += H;
                rightNext = false;
            }
        }
        // The single rows draw their top rule only, so the bottom and the two long sides are added
        // once the body's height is known.
        if (body && !items.empty()) {
            addLine(QStringLiteral("Line_Bottom"), L, R, rowWidth, 0);
            addLine(QStringLiteral("Line_Left"), L, bodyTop, 0, R - bodyTop);
            addLine(QStringLiteral("Line_Right"), L + rowWidth, bodyTop, 0, R - bodyTop);
        }
    }
    // The walk has left the cursor past the end; it is put on the last row, whichever row was
    // current before.
    if (!items.empty())
        table.Last();
    return true;
}

// Builds the whole page from the edits and the work table, repeating until placeItems no longer
// has to turn a half item into a whole one. SettingsRefused is returned before anything is
// cleared, so the page then still holds its earlier objects.
TFastSimpleReport::PageBuild TFastSimpleReport::BuildReportPage()
{
    if (!MainDataModule)
        return PageBuild::Failed;
    RecordSet &table = *MainDataModule->ADOTableFastReport;
    // Each rebuild turns one half item whole, so there are at most as many
    // rebuilds as items; the bound only guards against a table that keeps
    // refusing the change without saying so.
    const int maxBuilds = std::max(0, table.Active() ? table.RecordCount() : 0) + 1;
    for (int build = 0; build < maxBuilds; ++build) {
        PageLayout layout;
        if (!readLayout(&layout)) {
            MessageBox(QStringLiteral("标题宽度、数据宽度、行高度不能为空！"), QStringLiteral("提示"));
            return PageBuild::SettingsRefused;
        }
        ClearReportPage();
        if (frReport1.pageCount() == 0)
            frReport1.addPage();
        frDBDataSet1.DataSet = MainDataModule->RepADOQuery;
        addSettingsAndTexts(layout);
        int rowTop = layout.tableTop;
        try {
            if (!placeItems(layout, &rowTop))
                continue;
        } catch (const RecordSetError &e) {
            // The error may have come from the middle of an edit; the table must be back in browse
            // state before the operator goes on.
            if (table.Active() && table.GetState() != RecordSet::State::Browse)
                table.Cancel();
            ShowRecordSetError(e);
            return PageBuild::Failed;
        }
        // This is the text top of the last row. With the table at 210 and three rows of 30, rowTop
        // is 300 and LastRowTop 275. CreateCurveObjects asks for the picture 50 below that, at
        // 325, which is 25 under the end of the table.
        LastRowTop = rowTop + 5 - layout.rowHeight;
        CreateCurveObjects();
        return PageBuild::Built;
    }
    return PageBuild::Failed;
}

// Sends the built report through the scratch file, so that what is previewed or saved has been
// written and read once. The scratch file is also what the next new design starts from. A failure
// is silent and leaves the built report in use.
void TFastSimpleReport::writeAndReload()
{
    const QString scratch = TemplateFilePath(InstallDir(), QLatin1String(ScratchTemplateName));
    if (scratch.isEmpty() || !frReport1.saveToFile(scratch))
        return;
    // Loaded into a separate report first, so a file that cannot be read does not cost the page
    // just built.
    Report reloaded;
    if (reloaded.loadFromFile(scratch) && reloaded.pageCount() > 0) {
        // The lists still hold the objects of the old page; they are emptied before the loaded
        // report takes its place.
        ClearReportPage();
        frReport1 = reloaded;
    }
}

void TFastSimpleReport::SpeedButtonCreateClick()
{
    if (BuildReportPage() == PageBuild::Failed)
        return;
    // A preview never changes a template: in both modes it goes through the
    // scratch file, and only 保存 writes the template itself.
    writeAndReload();
    if (const ReportResult shown = previewReport(frReport1, frDBDataSet1.resolver(), this); !shown)
        MessageBox(shown.error(), QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
}

void TFastSimpleReport::SpeedButtonSaveClick()
{
    if (BuildReportPage() == PageBuild::Failed)
        return;
    const QString dir = InstallDir();
    // Done in both modes and before the name prompt, so the design is in the scratch file even
    // when the operator cancels the prompt.
    writeAndReload();
    if (!TempleReport)
        return;
    if (!editMode()) {
        // The snapshot is renewed after a success only. Otherwise the design still counts as
        // changed, and closing the form asks about it.
        if (saveNewTemplate(dir))
            savedDesign_ = designState();
        return;
    }
    // The write replaces the file in one step: a failed one leaves the old
    // template whole.
    const QString path = TemplateFilePath(dir, TempleReport->TempletName);
    // An empty path means that no file name could be formed; it is turned into a failure so that
    // both cases end in the same message.
    const ReportResult saved =
        path.isEmpty() ? ReportResult::failure(TempleReport->TempletName) : frReport1.saveToFile(path);
    if (!saved)
        MessageBox(QStringLiteral("保存文件失败！\n") + saved.error(), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
    else
        savedDesign_ = designState();
}

// Asks for a name, checks it, writes the file and registers it in the settings, in that order.
// Every refusal returns false with nothing registered, and the template window's own list changes
// only at the very end.
bool TFastSimpleReport::saveNewTemplate(const QString &dir)
{
    const std::optional<QString> typed =
        InputBox(QStringLiteral("新建报表模版"), QStringLiteral("请输入模版名称"), QString());
    // A cancelled prompt or no name ends the save: no file, no empty entry.
    if (!typed || typed->isEmpty())
        return false;
    const QString name = *typed;
    QListWidget *list = TempleReport->TempletListBox;
    for (int i = 0; i < list->count(); ++i) {
        // The comparison is exact, so names that differ in case pass here; the check for an
        // existing file further down still applies to them.
        if (list->item(i)->text() == name) {
            MessageBox(QStringLiteral("报表名重复"), QStringLiteral("提示"));
            return false;
        }
    }
    if (!IsRegistrableTemplateName(name)) {
        MessageBox(InvalidTemplateNameText(), QStringLiteral("提示"));
        return false;
    }
    const int32_t testType = SysPara ? SysPara->CurrentTestType : 0;
    const QString section = ReportTemplateSectionName(testType);
    // A test type without a section has nowhere to register the template, so this is settled
    // before a file is written.
    if (section.isEmpty()) {
        MessageBox(QStringLiteral("当前试验类型(%1)没有报表模板!").arg(testType), QStringLiteral("提示"));
        return false;
    }
    const QString path = TemplateFilePath(dir, name);
    // The folder has to be there already; it is not created here.
    if (path.isEmpty() || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        MessageBox(QStringLiteral("Report文件夹不存在，请重新安装软件！"), QStringLiteral("错误"),
                   MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // A new template never takes the place of a file already there (another
    // type's template, the scratch file, a leftover) nor of a name another
    // type lists: that type would print this design as its own.
    if (QFileInfo::exists(path) || OtherTestTypeRegistersTemplate(testType, name)) {
        MessageBox(TemplateNameTakenText(), QStringLiteral("提示"));
        return false;
    }
    if (const ReportResult saved = frReport1.saveToFile(path); !saved) {
        MessageBox(QStringLiteral("保存文件失败！\n") + saved.error(), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
        return false;
    }

    // ReportCount and the new name in one write: both or neither.
    IniFile settings(SettingsFilePath());
    // Entries are numbered from 0. With three templates registered, ReportCount becomes 4 and the
    // new name is stored under key 3. A negative count is treated as none.
    const int count = std::max(0, TempleReport->TempletCount) + 1;
    bool registered = false;
    {
        IniFile::Batch batch(settings);
        registered = settings.WriteInteger(section, QStringLiteral("ReportCount"), count) &&
                     settings.WriteString(section, QString::number(count - 1), name);
        registered = batch.commit() && registered;
    }
    if (!registered) {
        // An unregistered file would never be listed: it goes again.
        QFile::remove(path);
        MessageBox(QStringLiteral("模版登记失败！\n") + settings.errorString(), QStringLiteral("错误"),
                   MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // Count, names and list box are brought up to date together, now that the file and its entry
    // both exist. The next save takes its number from TempletCount.
    TempleReport->TempletCount = count;
    TempleReport->TempletNames << name;
    list->addItem(name);
    return true;
}

void TFastSimpleReport::SpeedButtonCancelClick()
{
    // QDialog answers the close event of a visible dialog by calling reject(), so unsaved changes
    // are asked about here too.
    close();
}
