/*
 * Runs a dialog in which the operator picks an office template, a report type and a curve, and
 * gets a filled copy saved and opened. SetDirectory fills the file list, a click there enables the
 * file buttons, and PrintBtnClick opens the template, checks its places, fills it from the shared
 * record set and passes it to SaveAndOpenOfficeReport. The curve picture comes from a step that
 * the fill calls back. A batch moves the shared record set, so its row is noted beforehand and
 * restored. Report type and curve option outlive the dialog in TypeForTestData and ReportPara.
 */
#include "kovratest/office/PrintReportTempletForm.h"

#include "common/CurveColors.h"
#include "common/FileDialogRunner.h"
#include "common/InstallDir.h"
#include "common/ReportTemplates.h"
#include "common/SysPara.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/office/ConfigPrintCurveForm.h"
#include "kovratest/office/OfficeReportFill.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "platform/FormBuilders.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/NameOnlyFileTypes.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeLauncher.h"
#include "platform/OfficeSkeleton.h"
#include "platform/OfficeXlsx.h"
#include "platform/RecordSet.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStorageInfo>
#include <QTreeView>

#include <climits>
#include <new>

// Set by the constructor and cleared by the destructor. With two dialogs alive it points to the
// one built last.
TPrintReportTemplet *PrintReportTemplet = nullptr;

// The series belong to the curve board, so the pointer is fetched anew for each picture and not
// kept. The final return covers a value outside the four enumerators.
const ChartSeries *CurveBoardSeries(OfficeCurveType type)
{
    if (!DispCurve)
        return nullptr;
    switch (type) {
    case OfficeCurveType::LoadTime:
        return DispCurve->Series1;
    case OfficeCurveType::DeforTime:
        return DispCurve->Series2;
    case OfficeCurveType::LoadDefor:
        return DispCurve->Series3;
    case OfficeCurveType::LoadStroke:
        return DispCurve->Series4;
    }
    return nullptr;
}

// Widgets get their starting state before the signals are connected, so filling the combo boxes
// and checking the default buttons runs no handler while members are still unset. No folder is
// chosen here; FormShow does that.
TPrintReportTemplet::TPrintReportTemplet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintReportTemplet"));
    setWindowTitle(QStringLiteral("报表打印"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(350, 362);

    GroupBox2 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox2"));
    GroupBox2->setTitle(QStringLiteral("模版选择"));
    GroupBox2->setGeometry(4, 2, 342, 204);
    auto label = [this](const QString &text, const QRect &bounds) {
        auto *l = new QLabel(text, GroupBox2);
        l->setGeometry(bounds);
    };
    label(QStringLiteral("驱动器:"), {8, 16, 150, 16});
    DriveComboBox = NamedChild<QComboBox>(GroupBox2, QStringLiteral("DriveComboBox"));
    DriveComboBox->setGeometry(8, 32, 150, 22);
    label(QStringLiteral("目录列表:"), {8, 56, 150, 16});
    DirectoryModel = new QFileSystemModel(this);
    TypeFilesByName(*DirectoryModel);
    // The tree offers folders and drives but no files; the files of the chosen folder appear in
    // FileListBox, where the filter applies.
    DirectoryModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    DirectoryListBox = NamedChild<QTreeView>(GroupBox2, QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(DirectoryModel);
    // Column 0 holds the name; size, type and date would not fit the 150 pixel wide tree.
    for (int column = 1; column < DirectoryModel->columnCount(); ++column)
        DirectoryListBox->hideColumn(column);
    DirectoryListBox->header()->hide();
    DirectoryListBox->setGeometry(8, 72, 150, 126);
    label(QStringLiteral("文件列表："), {166, 16, 168, 16});
    FilterComboBox1 = NamedChild<QComboBox>(GroupBox2, QStringLiteral("FilterComboBox1"));
    // The order is a contract: index 0 means Excel and 1 means Word in fillFileList, NewBtnClick,
    // EditBtnClick and PrintBtnClick.
    FilterComboBox1->addItems({QStringLiteral("Excel模板文件 (*.xltx *.xlsx *.xlt)"),
                               QStringLiteral("Word模板文件(*.docx *.dotx *.doc)")});
    FilterComboBox1->setGeometry(166, 32, 168, 22);
    FileListBox = NamedChild<QListWidget>(GroupBox2, QStringLiteral("FileListBox"));
    FileListBox->setToolTip(QStringLiteral("文件列表"));
    FileListBox->setStatusTip(QStringLiteral("请选择模板文件"));
    FileListBox->setGeometry(166, 58, 168, 140);

    auto button = [this](const char *name, const QString &caption, const QRect &bounds) {
        auto *b = NamedChild<QPushButton>(this, QLatin1String(name));
        b->setText(caption);
        b->setGeometry(bounds);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them, possibly the one that deletes or outputs.
        b->setAutoDefault(false);
        return b;
    };
    NewBtn = button("NewBtn", QStringLiteral("新建"), {4, 210, 62, 25});
    NewBtn->setToolTip(QStringLiteral("新建"));
    NewBtn->setStatusTip(QStringLiteral("新建模板文件"));
    EditBtn = button("EditBtn", QStringLiteral("编辑"), {70, 210, 62, 25});
    DeleteBtn = button("DeleteBtn", QStringLiteral("删除"), {136, 210, 62, 25});
    DeleteBtn->setToolTip(QStringLiteral("删除"));
    DeleteBtn->setStatusTip(QStringLiteral("删除模板文件"));
    BitBtn3 = button("BitBtn3", QStringLiteral("数据表结构"), {202, 210, 86, 25});
    PrintBtn = button("PrintBtn", QStringLiteral("输出"), {196, 332, 72, 25});
    PrintBtn->setToolTip(QStringLiteral("输出"));
    PrintBtn->setStatusTip(QStringLiteral("请选择好要输出的记录"));
    BitBtn1 = button("BitBtn1", QStringLiteral("取消"), {274, 332, 72, 25});
    // Must follow the creation of PrintBtn, EditBtn and DeleteBtn, which it dereferences. They
    // stay off until a file is clicked.
    setFileButtons(false);

    GroupBox1 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("报表类型"));
    GroupBox1->setGeometry(4, 240, 96, 86);
    SingleReportRadioBtn = PlacedWidget<QRadioButton>(GroupBox1, "SingleReportRadioBtn", {8, 22, 84, 20},
                                                      QStringLiteral("单个报表"));
    MultiReportRadioBtn = PlacedWidget<QRadioButton>(GroupBox1, "MultiReportRadioBtn", {8, 50, 84, 20},
                                                     QStringLiteral("成批报表"));
    // Radio buttons exclude one another within their parent widget, so the report type and the
    // curve type, in separate group boxes, keep independent choices.
    SingleReportRadioBtn->setChecked(true);

    CurveGroupBox = NamedChild<QGroupBox>(this, QStringLiteral("CurveGroupBox"));
    CurveGroupBox->setTitle(QStringLiteral("曲线类型"));
    CurveGroupBox->setGeometry(104, 240, 242, 86);
    LoadTimeRadioButton = PlacedWidget<QRadioButton>(CurveGroupBox, "LoadTimeRadioButton", {8, 20, 110, 20},
                                                     QStringLiteral("力-时间"));
    DeforTimeRadioButton = PlacedWidget<QRadioButton>(CurveGroupBox, "DeforTimeRadioButton",
                                                      {124, 20, 110, 20}, QStringLiteral("变形-时间"));
    LoadDeforRadioButton = PlacedWidget<QRadioButton>(CurveGroupBox, "LoadDeforRadioButton", {8, 40, 110, 20},
                                                      QStringLiteral("力-变形"));
    LoadStrokeRadioButton = PlacedWidget<QRadioButton>(CurveGroupBox, "LoadStrokeRadioButton",
                                                       {124, 40, 110, 20}, QStringLiteral("力-位移"));
    LoadTimeRadioButton->setChecked(true);
    PrintCurveCheckBox = NamedChild<QCheckBox>(CurveGroupBox, QStringLiteral("PrintCurveCheckBox"));
    PrintCurveCheckBox->setText(QStringLiteral("曲线打印"));
    PrintCurveCheckBox->setGeometry(8, 62, 90, 20);
    ConfigCurveBtn = NamedChild<QPushButton>(CurveGroupBox, QStringLiteral("ConfigCurveBtn"));
    ConfigCurveBtn->setText(QStringLiteral("更多配置..."));
    ConfigCurveBtn->setGeometry(124, 60, 96, 22);
    ConfigCurveBtn->setAutoDefault(false);

    // Volumes that are not ready, such as a drive without a medium, are left out.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveComboBox->addItem(volume.rootPath());
    // The signal activated comes from the user's choice alone. SetDirectory can therefore move the
    // combo box to the matching drive without being sent back to the drive's root.
    connect(DriveComboBox, &QComboBox::activated, this, &TPrintReportTemplet::DriveComboBoxChange);
    // The model reads folders in the background: show the folder once it is there.
    connect(DirectoryModel, &QFileSystemModel::directoryLoaded, this,
            &TPrintReportTemplet::showDirectoryInTree);
    connect(DirectoryListBox, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { SetDirectory(DirectoryModel->filePath(index)); });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this,
            &TPrintReportTemplet::FilterComboBox1Change);
    connect(FileListBox, &QListWidget::itemClicked, this, &TPrintReportTemplet::FileListBoxClick);
    connect(NewBtn, &QPushButton::clicked, this, &TPrintReportTemplet::NewBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TPrintReportTemplet::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TPrintReportTemplet::DeleteBtnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TPrintReportTemplet::BitBtn3Click);
    connect(PrintBtn, &QPushButton::clicked, this, &TPrintReportTemplet::PrintBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // The two report buttons are exclusive, so this one toggles on a change in either direction
    // and a single connection keeps the caption right.
    connect(MultiReportRadioBtn, &QRadioButton::toggled, this, [this] { setLoadDeforCaption(); });
    // Connected to clicked and not to toggled, so that setChecked in FormShow does not write the
    // option back into ReportPara.
    connect(PrintCurveCheckBox, &QCheckBox::clicked, this, &TPrintReportTemplet::PrintCurveCheckBoxClick);
    connect(ConfigCurveBtn, &QPushButton::clicked, this, &TPrintReportTemplet::ConfigCurveBtnClick);
    // Defaults that can be replaced once the dialog is built. An empty boardSeries gives no
    // series, and an empty runFileDialog counts as a cancelled dialog.
    boardSeries = CurveBoardSeries;
    runFileDialog = RunFileDialog;
    PrintReportTemplet = this;
}

TPrintReportTemplet::~TPrintReportTemplet()
{
    // A dialog built later may have taken the pointer over; its entry must survive the end of this
    // one.
    if (PrintReportTemplet == this)
        PrintReportTemplet = nullptr;
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. Running FormShow on those would take a new row as the one to go back to and reset the
// operator's folder and options.
void TPrintReportTemplet::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    // Scrolling needs the tree's final size, which it has once it is shown.
    QMetaObject::invokeMethod(this, &TPrintReportTemplet::showDirectoryInTree, Qt::QueuedConnection);
}

// Called by SetDirectory, after the show and whenever the model has loaded a folder, so it must
// bear repeating. While the model has no index for the folder it does nothing, and a later
// directoryLoaded tries again.
void TPrintReportTemplet::showDirectoryInTree()
{
    const QModelIndex index = DirectoryModel->index(directory_);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        DirectoryListBox->expand(parent);
    // Folders load one after another; an index that is already current is not set again, only
    // scrolled to.
    if (DirectoryListBox->currentIndex() != index)
        DirectoryListBox->setCurrentIndex(index);
    DirectoryListBox->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TPrintReportTemplet::FormShow()
{
    // Taken at every show: a key of an earlier show would move the board at the close.
    shownRow_ = MainDataModule ? ShownRowOf(*MainDataModule->testADOQuery) : ShownRow{};
    // Without a Report folder the dialog keeps the folder it had, which is none at the first show.
    const QString folder = InstallPath(QLatin1String("Report"));
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        SetDirectory(folder);
        if (MainDataModule && MainDataModule->testADOQuery->Active())
            nShownRecNo = MainDataModule->testADOQuery->RecNo();
    }
    // The codes match those written by FormClose: 1 for single, 2 for batch. Another value leaves
    // the buttons as they are.
    if (TypeForTestData == 1)
        SingleReportRadioBtn->setChecked(true);
    else if (TypeForTestData == 2)
        MultiReportRadioBtn->setChecked(true);
    // Needed even after the lines above, because toggled is not emitted when the button already
    // had that state, while the shown row may have changed since the last show.
    setLoadDeforCaption();
    PrintCurveCheckBox->setChecked(ReportPara && ReportPara->OfficePrintCurve);
}

// Runs at each show and at each change of report type. Without SysPara or MainDataModule a batch
// gets the force over deformation caption.
void TPrintReportTemplet::setLoadDeforCaption()
{
    // The caption names what the picture will draw: the shown row's chart
    // for a single report, the batch's rule for a batch one.
    bool stressStrain = false;
    if (!MultiReportRadioBtn->isChecked()) {
        stressStrain = RowDrawsStressStrain();
    } else if (SysPara && MainDataModule) {
        try {
            stressStrain = BatchDrawsStressStrain(*MainDataModule->testADOQuery, *SysPara);
        } catch (const RecordSetError &) {
            // An unreadable set draws force over deformation.
        }
    }
    LoadDeforRadioButton->setText(stressStrain ? QStringLiteral("应力-应变") : QStringLiteral("力-变形"));
}

void TPrintReportTemplet::PrintCurveCheckBoxClick()
{
    if (ReportPara)
        ReportPara->OfficePrintCurve = PrintCurveCheckBox->isChecked();
}

void TPrintReportTemplet::ConfigCurveBtnClick()
{
    ConfigurePrintCurve(this);
}

std::optional<OfficeCurveType> TPrintReportTemplet::CurveType() const
{
    if (LoadTimeRadioButton->isChecked())
        return OfficeCurveType::LoadTime;
    if (DeforTimeRadioButton->isChecked())
        return OfficeCurveType::DeforTime;
    if (LoadDeforRadioButton->isChecked())
        return OfficeCurveType::LoadDefor;
    if (LoadStrokeRadioButton->isChecked())
        return OfficeCurveType::LoadStroke;
    return std::nullopt;
}

QColor TPrintReportTemplet::CurveColorOf(unsigned index)
{
    // The qualifier picks the free function; without it the int would convert back to unsigned and
    // this method would call itself endlessly. An index beyond the int range becomes -1:
    // 3000000000 would otherwise turn into -1294967296.
    return ::CurveColorOf(index > unsigned(INT_MAX) ? -1 : int(index));
}

namespace {

// Draws curve.bmp anew. The picture of an earlier output is removed first, so
// that a failed drawing can never leave it to be taken for this one's.
bool drawCurvePicture(const std::function<bool(const QString &path)> &draw)
{
    const QString path = CurvePicturePath();
    QFile::remove(path);
    // The step gets the path that was just cleared, so a true result stands for a file of this
    // output. On false the operator is warned and the caller passes false on to the fill.
    if (draw(path))
        return true;
    MessageBox(QStringLiteral("曲线图片%1未能写入,报表中将没有曲线!").arg(QDir::toNativeSeparators(path)),
               QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

} // namespace

// Serves as the picture step of a single report: PrintBtnClick wraps it and the fill calls it. The
// picture shows the curve board's series, not curves read from the record.
bool TPrintReportTemplet::SaveCurvePicture()
{
    const auto type = CurveType();
    if (!type || !SysPara) {
        // Nothing will be drawn, yet the picture of an earlier output must still go. No warning is
        // shown on this way out, unlike after a failed drawing.
        QFile::remove(CurvePicturePath());
        return false;
    }
    const ChartSeries *series = boardSeries ? boardSeries(*type) : nullptr;
    // The lambda holds references to locals, which is sound because drawCurvePicture calls it
    // before returning and does not keep it.
    return drawCurvePicture([&](const QString &path) {
        return SaveSingleCurvePicture(*type, series, CurrentCurvePictureSettings(), *SysPara, path,
                                      RowDrawsStressStrain());
    });
}

// The batch counterpart of SaveCurvePicture. It draws from the record set and not from the board,
// hence the extra need for MainDataModule.
bool TPrintReportTemplet::SaveBatchCurvePicture()
{
    const auto type = CurveType();
    if (!type || !SysPara || !MainDataModule) {
        QFile::remove(CurvePicturePath());
        return false;
    }
    return drawCurvePicture([&](const QString &path) {
        // The global qualifier is required: the method of the same name hides the free function,
        // and the call would not compile without it.
        return ::SaveBatchCurvePicture(*type, *MainDataModule->testADOQuery, CurrentCurvePictureSettings(),
                                       *SysPara, path);
    });
}

namespace {

const char *const ExcelMasks[] = {"*.xltx", "*.xlsx", "*.xlt"};
const char *const WordMasks[] = {"*.docx", "*.dotx", "*.doc"};

void warn(const QString &text, const QString &caption)
{
    MessageBox(text, caption, MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

QString OldTemplateFormatText()
{
    return QStringLiteral("这是旧格式的模板文件，不能直接输出。请先用“编辑”在Office中打开它，"
                          "另存为.xltx/.xlsx（Excel）或.dotx/.docx（Word）格式后再输出!");
}

QString OfficeOutputFolder()
{
    return InstallPath(QStringLiteral("Report/Output"));
}

// Failures are told to the operator here, so a caller needs no message of its own. The order is
// folder, name, save, open; a failure at saving ends it before anything is opened.
OfficeOutputResult SaveAndOpenOfficeReport(const std::function<void(const QString &path)> &save,
                                           const QString &templatePath, bool word, QWidget *owner)
{
    const QString folder = OfficeOutputFolder();
    // mkpath also creates missing parents and succeeds when the folder already exists, so the
    // first output needs no preparation.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        MessageBox(QStringLiteral("写文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
        return OfficeOutputResult::NotWritten;
    }
    const QString path = OfficeOutputPath(folder, templatePath, word, QDateTime::currentDateTime());
    try {
        // Only OfficeError is handled here. Other exceptions, such as a lack of memory while
        // saving, pass through to the handlers in PrintBtnClick.
        save(path);
    } catch (const OfficeError &e) {
        MessageBox(WithOfficeReason(QStringLiteral("写文件时出现错误"), e), QStringLiteral("错误"),
                   MsgButtons::Ok, MsgIcon::Error);
        return OfficeOutputResult::NotWritten;
    }
    Q_UNUSED(owner);
    if (!OpenDocument(path)) {
        // The report stays in the folder; only nothing could show it.
        ShowNoViewerMessage(path);
        return OfficeOutputResult::NotOpened;
    }
    return OfficeOutputResult::Opened;
}

// QDialog's accept and reject both end here, and so do 取消 and Esc. FormClose comes first, so the
// record set is back on its row before the dialog reports that it has finished.
void TPrintReportTemplet::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Returns the record set to the row noted by FormShow, whatever moved it in between, and keeps the
// report type for the next show.
void TPrintReportTemplet::FormClose()
{
    if (MainDataModule)
        PutRecordSetBack(*MainDataModule->testADOQuery, shownRow_);
    if (SingleReportRadioBtn->isChecked())
        TypeForTestData = 1;
    else if (MultiReportRadioBtn->isChecked())
        TypeForTestData = 2;
}

void TPrintReportTemplet::setFileButtons(bool enabled)
{
    for (QPushButton *button : {PrintBtn, EditBtn, DeleteBtn})
        button->setEnabled(enabled);
}

// All changes of folder come through here, from the tree, the drive box and FormShow. directory_
// must be set before the tree and the file list are refreshed, because both read it.
void TPrintReportTemplet::SetDirectory(const QString &path)
{
    // Cleaning makes different spellings comparable: "C:/Report/" and "C:/Report" both become
    // "C:/Report" and count as the same folder.
    const QString folder = QDir::cleanPath(path);
    // The same folder again changes nothing: the list and its selection stay.
    if (folder == directory_)
        return;
    directory_ = folder;
    // QFileSystemModel reads no folders until a root path is set.
    DirectoryModel->setRootPath(QDir::rootPath());
    showDirectoryInTree();
    // The loop does not stop at the first match. With the entries "/" and "/data", the folder
    // "/data/Report" matches both and ends on "/data".
    for (int i = 0; i < DriveComboBox->count(); ++i)
        if (folder.startsWith(DriveComboBox->itemText(i)))
            DriveComboBox->setCurrentIndex(i); // the longest mount point holding it wins (listed later)
    fillFileList();
    DirectoryListBoxChange();
}

void TPrintReportTemplet::DriveComboBoxChange()
{
    SetDirectory(DriveComboBox->currentText());
}

void TPrintReportTemplet::DirectoryListBoxChange()
{
    // The refilled list has no selection, so nothing is left for these buttons to act on.
    setFileButtons(false);
}

void TPrintReportTemplet::FilterComboBox1Change()
{
    fillFileList();
}

// Rebuilds the list from disk and thereby drops the selection. It also runs after a template is
// created or deleted.
void TPrintReportTemplet::fillFileList()
{
    FileListBox->clear();
    // An empty path would make QDir list the program's current working directory.
    if (directory_.isEmpty())
        return;
    QStringList masks;
    if (FilterComboBox1->currentIndex() == 0)
        for (const char *mask : ExcelMasks)
            masks << QLatin1String(mask);
    else if (FilterComboBox1->currentIndex() == 1)
        for (const char *mask : WordMasks)
            masks << QLatin1String(mask);
    // Letter case aside, as the templates were named on Windows.
    FileListBox->addItems(QDir(directory_).entryList(masks, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Callers take an empty result as "nothing chosen" and return, which also covers a list refilled
// since the last click.
QString TPrintReportTemplet::SelectedFile() const
{
    const QListWidgetItem *item = FileListBox->currentItem();
    // An item can be current, holding the keyboard focus, without being selected; both are asked
    // for.
    if (!item || !item->isSelected() || directory_.isEmpty())
        return QString();
    return QDir(directory_).filePath(item->text());
}

void TPrintReportTemplet::FileListBoxClick()
{
    setFileButtons(true);
}

// Asks for a name, writes an empty template of the filter's kind there and opens it for editing.
// The order matters: the file must exist before it is listed and opened.
void TPrintReportTemplet::NewBtnClick()
{
    const int kind = FilterComboBox1->currentIndex();
    if (kind != 0 && kind != 1)
        return;
    const bool word = kind == 1;
    QFileDialog dialog(this, word ? QStringLiteral("新建Word模板文件") : QStringLiteral("新建Excel模板文件"),
                       InstallPath(QStringLiteral("Report")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(word ? QStringLiteral("Word模板文件(*.dotx *.docx)")
                              : QStringLiteral("Excel模板文件 (*.xltx *.xlsx)"));
    // Added when the typed name has no suffix: "abc" becomes "abc.dotx" for Word and "abc.xltx"
    // for Excel.
    dialog.setDefaultSuffix(word ? QStringLiteral("dotx") : QStringLiteral("xltx"));
    const QString path = runFileDialog ? runFileDialog(dialog) : QString();
    if (path.isEmpty())
        return;
    // The name as typed: the chosen file seen from the folder the dialog shows.
    if (!IsUsableOfficeTemplateName(dialog.directory().relativeFilePath(path))) {
        MessageBox(InvalidOfficeTemplateNameText(), QStringLiteral("提示"));
        return;
    }
    try {
        WriteOfficeSkeleton(path);
    } catch (const OfficeError &) {
        MessageBox(QStringLiteral("写文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
        return;
    }
    // Refreshes the folder shown in the window. The dialog lets the operator save elsewhere, and
    // such a template does not appear in the list.
    fillFileList();
    if (!OpenDocument(path))
        ShowNoViewerMessage(path);
}

void TPrintReportTemplet::EditBtnClick()
{
    const QString path = SelectedFile();
    const int kind = FilterComboBox1->currentIndex();
    if (path.isEmpty() || (kind != 0 && kind != 1))
        return;
    // The template itself opens; an old binary one can be saved anew there.
    if (!OpenDocument(path))
        ShowNoViewerMessage(path, false);
}

void TPrintReportTemplet::DeleteBtnClick()
{
    const QString path = SelectedFile();
    if (path.isEmpty())
        return;
    // Both No and Cancel keep the file. QFile::remove deletes for good and does not use a recycle
    // bin, hence the question.
    if (MessageBox(QStringLiteral("真的要删除") + path + QStringLiteral("文件吗?"),
                   QStringLiteral("删除确认"), MsgButtons::YesNoCancel, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    if (!QFile::remove(path))
        warn(QStringLiteral("模板文件%1未能删除!").arg(path), QStringLiteral("警告"));
    // Done after a failure too, so the list shows what is really in the folder.
    fillFileList();
}

// Writes the column names that a template can refer to into a text file and opens it. Without an
// open record set the list is empty, and the file is still written and opened.
void TPrintReportTemplet::BitBtn3Click()
{
    QStringList columns;
    if (MainDataModule && MainDataModule->testADOQuery->Active()) {
        const RecordSet &set = *MainDataModule->testADOQuery;
        // Index 0 and the last two fields are left out: with 20 fields the loop covers 1 to 17.
        // Blob fields within that range are skipped, having no text to put into a cell.
        for (int i = 1; i <= set.FieldCount() - 3; ++i)
            if (!set.IsBlobField(i))
                columns << set.Fields(i).FieldName();
    }
    const QString path = InstallPath(QStringLiteral("Readme.txt"));
    const QByteArray bytes = GbkLinesBytes(columns);
    if (!WriteWholeFile(path, bytes)) {
        MessageBox(QStringLiteral("写文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Error);
        return;
    }
    if (!OpenDocument(path))
        ShowNoViewerMessage(path);
}

// Checks the choices, lets a running or waiting test stop a batch, then opens, checks, fills and
// saves the template. The dialog stays open afterwards, so several reports can be put out in a
// row.
void TPrintReportTemplet::PrintBtnClick()
{
    const int kind = FilterComboBox1->currentIndex();
    const QString templatePath = SelectedFile();
    const bool single = SingleReportRadioBtn->isChecked();
    const bool batch = MultiReportRadioBtn->isChecked();
    if ((kind != 0 && kind != 1) || templatePath.isEmpty() || (!single && !batch) || !MainDataModule)
        return;
    // The batch walks the set, never while a test owns the row it stands on.
    if (batch && RefusedWhileRunOwnsRow(QStringLiteral("输出批量报表")))
        return;
    // The batch walks the set: a test waiting on the shown row is asked about first.
    if (batch && SysPara && !DataBoardAskSaveWaiting(SysPara->CurrentTestType))
        return;
    const bool word = kind == 1;
    RecordSet &records = *MainDataModule->testADOQuery;
    CurvePictureStep picture;
    // An empty step means that no picture is wanted. Otherwise the step is merely prepared here;
    // drawing happens when the fill calls it, while this dialog is still in PrintBtnClick.
    if (ReportPara && ReportPara->OfficePrintCurve)
        picture = single ? CurvePictureStep([this] { return SaveCurvePicture(); })
                         : CurvePictureStep([this] { return SaveBatchCurvePicture(); });
    const auto unreadable = [](const OfficeError &e) {
        warn(WithOfficeReason(QStringLiteral("模版文件结构错误,请检查后重试!"), e),
             QStringLiteral("错误警告"));
    };
    // A template with no place for what this report writes gives a report
    // without values: refused, nothing written.
    const auto refused = [&](bool hasPlaces) {
        if (!hasPlaces)
            warn(single ? NoSinglePlacesText(word) : NoBatchPlacesText(word), QStringLiteral("错误警告"));
        // The result is inverted so that the calls below read as "if refused, return".
        return !hasPlaces;
    };
    // The batch walks the record set (the fill, then its picture); the next
    // output starts from the specimen the board was on, so it goes back there
    // however the batch ends.
    const qint64 foundRow = records.Active() ? records.Bookmark() : 0;
    // Declared outside the try block, so it runs on success, on a refused template and after the
    // catch handlers, whose messages appear first. The locals it refers to are declared earlier
    // and so outlive it.
    const auto putBack = qScopeGuard([&] {
        if (batch)
            PutRecordSetBack(records, foundRow);
    });
    try {
        if (word) {
            DocxDocument document = DocxDocument::open(templatePath);
            // Must come before the fill, which replaces the very placeholders that are looked for
            // here.
            if (refused(single ? HasSinglePlaces(document, records) : HasBatchPlaces(document, records)))
                return;
            if (single)
                FillWordSingle(document, records, picture);
            else
                FillWordBatch(document, records, picture, &nReportRecord);
            // The filled document goes to a new path in the output folder; the template path
            // serves just for the name. The result can be dropped, as the operator has already
            // been told of a failure. After a batch of 3 records nReportRecord is 4.
            SaveAndOpenOfficeReport([&document](const QString &path) { document.save(path); }, templatePath,
                                    true, this);
        } else {
            // The same sequence as for Word, with cell names in place of placeholders.
            XlsxDocument book = XlsxDocument::open(templatePath);
            if (refused(single ? HasSinglePlaces(book, records) : HasBatchPlaces(book, records)))
                return;
            if (single)
                FillExcelSingle(book, records, picture);
            else
                FillExcelBatch(book, records, picture, &nReportRecord);
            SaveAndOpenOfficeReport([&book](const QString &path) { book.save(path); }, templatePath, false,
                                    this);
        }
    } catch (const OfficeError &e) {
        // Errors arriving here come from opening, checking or filling, since
        // SaveAndOpenOfficeReport deals with an OfficeError from saving itself. The kind picks the
        // advice: resave an old format, the error's own message for a refusal, otherwise a faulty
        // template structure.
        if (e.kind() == OfficeError::Kind::OldBinaryFile)
            warn(OldTemplateFormatText(), QStringLiteral("错误警告"));
        else if (e.kind() == OfficeError::Kind::Refused)
            warn(e.message(), QStringLiteral("错误警告"));
        else
            unreadable(e);
    } catch (const std::bad_alloc &) {
        // Nothing is written: the records and the template stay as they were.
        warn(NoMemoryText(), QStringLiteral("警告"));
    } catch (const std::exception &e) {
        // The single Excel report says what went wrong; the others as before.
        const QString text = !word && single
                                 ? QStringLiteral("未知Error\n") + QString::fromLocal8Bit(e.what())
                                 : QStringLiteral("未知Error");
        MessageBox(text, QStringLiteral("KovraTest"), MsgButtons::Ok);
    }
}
