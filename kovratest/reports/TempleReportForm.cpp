/*
 * Runs the window that lists, prints, previews, designs and deletes report templates. Each show
 * goes through FormShow, which stages the board's current record and then lists the registered
 * templates whose files exist. A selection sets TempletName and enables the buttons; printing goes
 * by the selected item, while designing, editing and deleting go by TempletName. One report
 * object, frReport1, serves hints, printing and design alike, so print, preview and design load
 * their template again right before using it.
 */
#include "kovratest/reports/TempleReportForm.h"

#include "common/CodeTables.h"
#include "common/InstallDir.h"
#include "common/ReportTemplates.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/ReportFormParts.h"
#include "kovratest/reports/ReportItems.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetControls.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportOutput.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QShowEvent>
#include <QToolButton>

TTempleReport *TempleReport = nullptr;

namespace {

void showError(const QString &text)
{
    MessageBox(text, QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
}

// The board's current record as the staging table's only row. Bytes columns
// (curve, analysis) are copied as bytes, so the staged curve is the board's.
void stageRecord(RecordSet &board, RecordSet &staging, const QString &stagingTable)
{
    // Closed before the query changes, because the staging table depends on the current test type.
    staging.Close();
    staging.SetConnection(MainDataModule->MainADOConnection);
    staging.SetSQL(QStringLiteral("select * from ") + DbConnection::QuoteName(stagingTable));
    staging.Open();
    staging.First();
    while (!staging.IsEmpty())
        staging.Delete();
    // An empty board still gets a row posted here, with none of its fields set.
    staging.Append();
    try {
        if (!board.IsEmpty()) {
            // Columns are matched by position, not by name: the staging table needs at least as
            // many columns as the board's query, in the same order.
            for (int i = 0; i < board.FieldCount(); ++i) {
                const RecordField from = board.Fields(i);
                const RecordField to = staging.Fields(i);
                // One bytes column on either side is enough to copy as bytes; a detour through
                // text could alter the curve data.
                if (from.IsBlob() || to.IsBlob())
                    to.SetAsBytes(from.AsBytes());
                else
                    to.SetAsString(from.AsString());
            }
        }
        staging.Post();
    } catch (const RecordSetError &) {
        // Drops the half-filled row before FormShow reports the error.
        staging.Cancel();
        throw;
    }
}

} // namespace

QString OpenTemplateFailedText()
{
    return QStringLiteral("打开文件失败！");
}

TTempleReport::TTempleReport(QWidget *parent) : QDialog(parent)
{
    setUpReportDialog(this, "TempleReport", QStringLiteral("报表打印"), 428, 335);

    Label1 = new QLabel(QStringLiteral("报表打印模版："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 200, 16);
    TempletListBox = new QListWidget(this);
    TempletListBox->setObjectName(QStringLiteral("TempletListBox"));
    TempletListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    TempletListBox->setToolTip(QStringLiteral("选择报表模板"));
    TempletListBox->setGeometry(8, 24, 342, 278);
    // Without tracking, Qt sends move events only while a mouse button is held. They arrive at the
    // viewport rather than at the list itself, so the filter is installed there.
    TempletListBox->setMouseTracking(true);
    TempletListBox->viewport()->setMouseTracking(true);
    TempletListBox->viewport()->installEventFilter(this);

    DesignSpeedButton = reportSpeedButton(this, "DesignSpeedButton", QStringLiteral("高级"),
                                          QStringLiteral("使用设计器设计报表"), QRect(358, 24, 62, 25));
    PrintSpeedButton = reportSpeedButton(this, "PrintSpeedButton", QStringLiteral("打印"),
                                         QStringLiteral("打印报表"), QRect(358, 56, 62, 25));
    PreviewSpeedButton = reportSpeedButton(this, "PreviewSpeedButton", QStringLiteral("预览"),
                                           QStringLiteral("预览报表"), QRect(358, 88, 62, 25));
    CancelSpeedButton = reportSpeedButton(this, "CancelSpeedButton", QStringLiteral("关闭"),
                                          QStringLiteral("关闭窗体"), QRect(358, 120, 62, 25));
    NewSpeedButton = reportSpeedButton(this, "NewSpeedButton", QStringLiteral("新建"),
                                       QStringLiteral("新建模版"), QRect(8, 306, 62, 25));
    EditSpeedButton = reportSpeedButton(this, "EditSpeedButton", QStringLiteral("编辑"),
                                        QStringLiteral("编辑模版"), QRect(78, 306, 62, 25));
    DeleteSpeedButton = reportSpeedButton(this, "DeleteSpeedButton", QStringLiteral("删除"),
                                          QStringLiteral("删除模版"), QRect(148, 306, 62, 25));
    DesignSpeedButton->setEnabled(false);
    EditSpeedButton->setEnabled(false);
    DeleteSpeedButton->setEnabled(false);

    // Needed beside the selection signal: clicking the item already selected changes no selection,
    // yet should load its hint and enable the buttons again.
    connect(TempletListBox, &QListWidget::itemClicked, this, &TTempleReport::TempletListBoxClick);
    // What is selected, by the mouse or the keys, is what the buttons act on.
    connect(TempletListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (TempletListBox->selectedItems().isEmpty())
            setTemplateButtons(false);
        else
            TempletListBoxClick();
    });
    connect(DesignSpeedButton, &QToolButton::clicked, this, &TTempleReport::DesignSpeedButtonClick);
    connect(PrintSpeedButton, &QToolButton::clicked, this, &TTempleReport::PrintSpeedButtonClick);
    connect(PreviewSpeedButton, &QToolButton::clicked, this, &TTempleReport::PreviewSpeedButtonClick);
    connect(CancelSpeedButton, &QToolButton::clicked, this, &TTempleReport::CancelSpeedButtonClick);
    connect(NewSpeedButton, &QToolButton::clicked, this, &TTempleReport::NewSpeedButtonClick);
    connect(EditSpeedButton, &QToolButton::clicked, this, &TTempleReport::EditSpeedButtonClick);
    connect(DeleteSpeedButton, &QToolButton::clicked, this, &TTempleReport::DeleteSpeedButtonClick);

    showModal = [](QDialog &dialog) { return dialog.exec(); };
    TempleReport = this;
}

TTempleReport::~TTempleReport()
{
    // A window made later has put itself into the global pointer, and destroying an older one must
    // not clear that.
    if (TempleReport == this)
        TempleReport = nullptr;
}

void TTempleReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not stage and list again. The reject is queued so that the show can finish
    // and the dialog's event loop is running when it closes.
    if (!event->spontaneous() && !FormShow())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool TTempleReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TempletListBox->viewport() && event->type() == QEvent::MouseMove)
        TempletListBoxMouseMove();
    // The move is passed on, so the list still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void TTempleReport::setTemplateButtons(bool enabled)
{
    // 新建 and 关闭 are left out, as they need no selected template.
    for (QToolButton *button :
         {EditSpeedButton, DeleteSpeedButton, PrintSpeedButton, PreviewSpeedButton, DesignSpeedButton})
        button->setEnabled(enabled);
}

QString TTempleReport::selectedName() const
{
    const QList<QListWidgetItem *> selected = TempletListBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool TTempleReport::FormShow()
{
    setTemplateButtons(false);
    TempletListBox->clear();
    // Without SysPara the type counts as 0, and the lookup below decides whether that has
    // templates.
    const int32_t testType = SysPara ? SysPara->CurrentTestType : 0;
    const ReportTemplateSection *type = FindCode(ReportTemplateSections, testType);
    if (!type) {
        MessageBox(QStringLiteral("当前试验类型(%1)没有报表模板!").arg(testType), QStringLiteral("提示"));
        return false;
    }
    if (!MainDataModule)
        return false;
    // Staging comes before listing: if it fails, the list stays empty and the buttons stay off.
    try {
        stageRecord(*MainDataModule->testADOQuery, *MainDataModule->RepADOQuery,
                    QString::fromLatin1(type->stagingTable));
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
    frDBDataSet1.DataSet = MainDataModule->RepADOQuery;

    const QString dir = InstallDir();
    IniFile settings(SettingsFilePath());
    const TemplateRegistry registry = ReadTemplateRegistry(settings, QString::fromLatin1(type->section));
    TempletCount = registry.count;
    // Keeps every registered name, while the list shows only those with a file. With three names
    // registered and one file missing, TempletNames holds three and the list two.
    TempletNames = registry.names;
    for (const QString &name : TempletNames) {
        const QString path = TemplateFilePath(dir, name);
        if (!path.isEmpty() && QFile::exists(path))
            TempletListBox->addItem(name);
    }
    // No item is current either: the list taking the focus would make the
    // first one current, drawn as if selected while the buttons stay off.
    TempletListBox->setCurrentIndex(QModelIndex());
    return true;
}

void TTempleReport::TempletListBoxClick()
{
    if (selectedName().isEmpty())
        return;
    // A selection made without the mouse passing over the list names its
    // template too, so 编辑 and 删除 act on the item shown selected.
    TempletListBoxMouseMove();
    setTemplateButtons(true);
}

void TTempleReport::TempletListBoxMouseMove()
{
    // Goes by the selected item, not by the one under the pointer, so moving over other rows does
    // not change TempletName.
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // Set before the file is loaded, so the name follows the selection even when the template
    // cannot be read.
    TempletName = name;
    const QString path = TemplateFilePath(InstallDir(), name);
    if (path.isEmpty() || !frReport1.loadFromFile(path))
        return;
    // A template without this memo leaves the previous tooltip standing.
    if (const ReportMemoView *hint = frReport1.findMemo(QStringLiteral("Memo_Hint")))
        TempletListBox->setToolTip(MemoText(*hint));
}

bool TTempleReport::loadTemplate(const QString &name)
{
    const QString path = TemplateFilePath(InstallDir(), name);
    // A missing file would leave the last template loaded and print that.
    if (path.isEmpty() || !QFile::exists(path)) {
        showError(OpenTemplateFailedText());
        return false;
    }
    // Unlike the hint lookup, which gives up silently, this tells the user why the load failed.
    if (const ReportResult loaded = frReport1.loadFromFile(path); !loaded) {
        showError(OpenTemplateFailedText() + QLatin1Char('\n') + loaded.error());
        return false;
    }
    return true;
}

void TTempleReport::printOrPreview(bool print)
{
    const QString name = selectedName();
    if (name.isEmpty() || !MainDataModule)
        return;
    // Printing also empties the designer's work table, and stops here if that table cannot be
    // opened.
    if (!OpenEmptyWorkTable(*MainDataModule))
        return;
    frDBDataSet1.DataSet = MainDataModule->RepADOQuery;
    if (!loadTemplate(name))
        return;
    // Must follow loadTemplate, since it works on the report just loaded, and come before the
    // output, which would otherwise lack the curve.
    MakeCurvePicture();
    const ReportResult done = print ? printReport(frReport1, frDBDataSet1.resolver(), this)
                                    : previewReport(frReport1, frDBDataSet1.resolver(), this);
    if (!done)
        showError(OpenTemplateFailedText() + QLatin1Char('\n') + done.error());
}

void TTempleReport::PrintSpeedButtonClick()
{
    printOrPreview(true);
}

void TTempleReport::PreviewSpeedButtonClick()
{
    printOrPreview(false);
}

void TTempleReport::MakeCurvePicture()
{
    if (SysPara)
        MakeTemplateCurvePicture(frReport1, *SysPara, CurvePicturePath());
}

void TTempleReport::DesignSpeedButtonClick()
{
    if (TempletName.isEmpty() || !loadTemplate(TempletName))
        return;
    // The designer works on frReport1 itself and is given the template's path along with it.
    ReportDesigner designer(frReport1, TemplateFilePath(InstallDir(), TempletName), this);
    showModal(designer);
}

void TTempleReport::showDesigner(int mode, const QString &caption)
{
    if (!FastSimpleReport) {
        showError(QStringLiteral("内存不够！无法建立FastSimpleReport窗体！"));
        return;
    }
    // Set before the modal call, which returns only when the designer closes: 0 is a new template,
    // 1 an existing one.
    EditMode = mode;
    FastSimpleReport->setWindowTitle(caption);
    showModal(*FastSimpleReport);
}

void TTempleReport::NewSpeedButtonClick()
{
    // A missing folder leaves no scratch file: the designer then starts from
    // one empty page all the same.
    const QString path = TemplateFilePath(InstallDir(), QLatin1String(ScratchTemplateName));
    // This discards whatever template frReport1 held; a later print or preview loads its own
    // again.
    frReport1.clearPages();
    frReport1.addPage();
    if (!path.isEmpty())
        (void)frReport1.saveToFile(path);
    showDesigner(0, QStringLiteral("新建报表模板"));
}

void TTempleReport::EditSpeedButtonClick()
{
    if (TempletName.isEmpty())
        return;
    showDesigner(1, QStringLiteral("编辑报表模板[") + TempletName + QLatin1Char(']'));
}

void TTempleReport::DeleteSpeedButtonClick()
{
    // Worked out before the row is taken from the list: that can move the selection to a
    // neighbour, whose name would then replace TempletName.
    const QString path = TemplateFilePath(InstallDir(), TempletName);
    if (path.isEmpty())
        return;
    // The file is another type's template too: deleting it would take it
    // from that type's list as well.
    if (OtherTestTypeRegistersTemplate(SysPara ? SysPara->CurrentTestType : 0, TempletName)) {
        MessageBox(QStringLiteral("该报表模板也属于其他试验类型，不能删除！"), QStringLiteral("提示"));
        return;
    }
    if (MessageBox(QStringLiteral("真的要删除该报表模板吗?"), QStringLiteral("提示"), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgAnswer::Yes)
        return;
    const QList<QListWidgetItem *> selected = TempletListBox->selectedItems();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (!selected.isEmpty())
        delete TempletListBox->takeItem(TempletListBox->row(selected.first()));
    // Only the file goes; the registry entry is not touched here. FormShow leaves out names
    // without a file, so the template stays off the list.
    QFile::remove(path);
    // Nothing is selected now: no button may act on the template just gone,
    // and no neighbour is drawn as the one they act on.
    TempletListBox->setCurrentIndex(QModelIndex());
    // Cleared after the selection is reset, because a selection change in between may have set it
    // again.
    TempletName.clear();
    setTemplateButtons(false);
}

void TTempleReport::CancelSpeedButtonClick()
{
    close();
}

void OpenTempleReport()
{
    // Checked before the window opens, because FormShow copies the current row of this very record
    // set.
    if (!MainDataModule || !MainDataModule->testADOQuery->Active()) {
        MessageBox(QStringLiteral("请先打开试样数据集!"), QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    // Showing the window triggers showEvent and with it FormShow, so each opening stages the
    // record that is current then.
    if (TempleReport)
        TempleReport->showModal(*TempleReport);
}
