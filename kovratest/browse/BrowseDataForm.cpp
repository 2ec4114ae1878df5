/*
 * Shows the data board's open record set in a read-only grid, where the operator picks rows and
 * columns for a batch report or a Word template. Each show runs FormShow, which notes the board's
 * row, opens the test type's work table and applies its settings. Grid and board share
 * testADOQuery, so the walks over it first ask whether a test owns the row. Preview and Word
 * output copy the selection into the work table; preview also saves its layout to a scratch file,
 * which printing loads later. Closing puts the shared set back on the noted row.
 */
#include "kovratest/browse/BrowseDataForm.h"

#include "common/FileDialogRunner.h"
#include "common/InstallDir.h"
#include "common/ReportTemplates.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/browse/BatchReportLayout.h"
#include "kovratest/browse/ConfigBatchReportForm.h"
#include "kovratest/browse/SelectDispFieldForm.h"
#include "kovratest/office/OfficeReportFill.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/NamedChild.h"
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/RecordSet.h"
#include "platform/RecordSetGrid.h"
#include "platform/report/ReportOutput.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>
#include <new>
#include <set>

// Set by the constructor and cleared by the destructor, so users test it for null first.
TBrowseData *BrowseData = nullptr;

namespace {

// The window width the button positions are written for; resizeEvent shifts the right-hand buttons
// by the difference from it.
constexpr int DesignWidth = 646;
constexpr int PanelHeight = 33;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                    bool hand = true)
{
    auto *b = NamedChild<QPushButton>(parent, QLatin1String(name));
    b->setText(caption);
    b->setGeometry(bounds);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them while
    // the operator works in the grid.
    b->setAutoDefault(false);
    if (hand)
        b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The browse grid: the selection changes only by the operator's clicks and
// keys (and 全选/全清), never because the record set moved the current row.
// Its rows are the board's own: Esc closes the window and leaves the board's
// row as it is (typed values and a waiting test included), and Ctrl+Del is the
// board's own delete, with its question and its settling of a waiting test.
// While a test runs or its end stores it, no row chosen here moves the set.
class BrowseGrid : public DbGrid
{
public:
    using DbGrid::DbGrid;

protected:
    // Qt passes no event when code moves the current index, as when the grid follows the set.
    // NoUpdate then moves the cursor and leaves the selected rows alone.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        return event ? DbGrid::selectionCommand(index, event) : QItemSelectionModel::NoUpdate;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // A refusal counts for one key or mouse press; left over from the press before, it would
        // block this one's selection.
        refused_ = false;
        if (event->key() == Qt::Key_Escape) {
            // QDialog::reject ends in done(), so leaving by Esc also puts the board's set back on
            // its row.
            if (auto *dialog = qobject_cast<QDialog *>(window()))
                dialog->reject();
            return;
        }
        if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
            // Without a board the key is still swallowed, so that DbGrid's own handling of it
            // never runs here.
            if (TDataBoardFrame *board = SysPara ? DataBoardOf(SysPara->CurrentTestType) : nullptr)
                board->DeleteToolButtonClick();
            return;
        }
        DbGrid::keyPressEvent(event);
    }

    // A move the set refused (the board kept its row) ends the press: the
    // clicked row is not selected, and a drag does not ask again at every step.
    void mousePressEvent(QMouseEvent *event) override
    {
        refused_ = false;
        DbGrid::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!refused_)
            DbGrid::mouseMoveEvent(event);
    }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override
    {
        if (!refused_)
            DbGrid::setSelection(rect, command);
    }
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        const RecordSet *set = static_cast<const RecordSetModel *>(model())->dataSet();
        // True when the index is a valid row other than the set's own. Grid rows count from 0 and
        // RecNo from 1, so row 4 agrees with record 5. After a move made by the set itself the two
        // agree and nothing is asked.
        const auto chosen = [&](const QModelIndex &index) {
            return set && index.isValid() && index.row() < set->RecordCount() && set->RecNo() != index.row() + 1;
        };
        // A row chosen here (a click, a key) would move the board's set off
        // the row a test owns: refused, the cursor back on the set's row.
        if (chosen(current) && RefusedWhileRunOwnsRow(MoveRecordWhat)) {
            // Set before the cursor goes back, because setCurrentIndex enters currentChanged
            // again; that inner call finds the cursor on the set's row and refuses nothing.
            refused_ = true;
            // Goes past DbGrid's handler, which would move the set, while the view still does its
            // own work for the old and new cell.
            QTableView::currentChanged(current, previous);
            setCurrentIndex(model()->index(set->RecNo() - 1, current.column()));
            return;
        }
        // DbGrid tries to move the set here. If the set stays behind, the check below sees it: a
        // click on row 6 with the set still on record 3 compares 3 with 7 and marks the press as
        // refused.
        DbGrid::currentChanged(current, previous);
        if (chosen(current))
            refused_ = true;
    }

private:
    // True from a refused move until the next key or mouse press; meanwhile drags and selection
    // changes by the view are dropped.
    bool refused_ = false;
};

// The one file that preview writes and print loads. An empty path means there is no place for it,
// and both callers check for that.
QString scratchReportPath()
{
    return TemplateFilePath(InstallDir(), QLatin1String(ScratchTemplateName));
}

// Plain message boxes carry the program's title.
QString PlainCaption()
{
    return QStringLiteral("KovraTest");
}

void showError(const QString &text)
{
    MessageBox(text, QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
}

} // namespace

QString DatabaseAccessErrorText()
{
    return QStringLiteral("数据库访问错误,请确认数据库是否安装正确!");
}

TBrowseData::TBrowseData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BrowseData"));
    setWindowTitle(QStringLiteral("数据浏览"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setGeometry(197, 162, DesignWidth, 425);

    BrowseDBGrid = NamedChild<BrowseGrid>(this, QStringLiteral("BrowseDBGrid"));
    // The grid shares the board's set, so an edit made here would land in the board's current
    // record.
    BrowseDBGrid->SetReadOnly(true);
    BrowseDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BrowseDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A plain click toggles its row and keeps the others.
    BrowseDBGrid->setSelectionMode(QAbstractItemView::MultiSelection);
    BrowseDBGrid->SetColor(Qt::white);
    QPalette headerPalette = BrowseDBGrid->horizontalHeader()->palette();
    headerPalette.setColor(QPalette::Button, QColor(192, 192, 192));
    BrowseDBGrid->horizontalHeader()->setPalette(headerPalette);
    BrowseDBGrid->verticalHeader()->setPalette(headerPalette);
    BrowseDBGrid->horizontalHeader()->setFont(font);

    Panel1 = NamedChild<QFrame>(this, QStringLiteral("Panel1"));
    Panel2 = NamedChild<QFrame>(Panel1, QStringLiteral("Panel2"));
    SelectDispFieldBitBtn =
        button(Panel1, "SelectDispFieldBitBtn", QStringLiteral("选择显示字段"), {1, 6, 88, 25});
    ConfigPrintBitBtn = button(Panel1, "ConfigPrintBitBtn", QStringLiteral("打印设置"), {97, 6, 70, 25});
    PrintViewBitBtn = button(Panel1, "PrintViewBitBtn", QStringLiteral("预览"), {173, 6, 70, 25});
    PrintBitBtn = button(Panel1, "PrintBitBtn", QStringLiteral("打印"), {250, 6, 70, 25});
    Button1 = button(Panel1, "Button1", QStringLiteral("输出至Word"), {328, 6, 75, 25}, false);
    Button1->setVisible(false);
    SelectAllBitBtn = button(Panel1, "SelectAllBitBtn", QStringLiteral("全选"), {489, 6, 70, 25}, false);
    DelAllBitBtn = button(Panel1, "DelAllBitBtn", QStringLiteral("全清"), {566, 6, 70, 25}, false);

    connect(SelectDispFieldBitBtn, &QPushButton::clicked, this, &TBrowseData::SelectDispFieldBitBtnClick);
    connect(ConfigPrintBitBtn, &QPushButton::clicked, this, &TBrowseData::ConfigPrintBitBtnClick);
    connect(PrintViewBitBtn, &QPushButton::clicked, this, &TBrowseData::PrintViewBitBtnClick);
    connect(PrintBitBtn, &QPushButton::clicked, this, &TBrowseData::PrintBitBtnClick);
    connect(SelectAllBitBtn, &QPushButton::clicked, this, &TBrowseData::SelectAllBitBtnClick);
    connect(DelAllBitBtn, &QPushButton::clicked, this, &TBrowseData::DelAllBitBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TBrowseData::Button1Click);
    // Kept as a replaceable function; Button1Click treats an empty one like a cancelled dialog.
    OpenFileDialog = RunFileDialog;

    BrowseData = this;
}

TBrowseData::~TBrowseData()
{
    // The page lets go of the objects before the lists do.
    FreeBatchReportObjects();
    // A window created later may have taken the pointer over, and it must keep it.
    if (BrowseData == this)
        BrowseData = nullptr;
}

void TBrowseData::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    // In a window lower than the button strip the height would turn negative, so it stops at 0.
    BrowseDBGrid->setGeometry(0, 0, w, std::max(0, h - PanelHeight));
    Panel1->setGeometry(0, h - PanelHeight, w, PanelHeight);
    Panel2->setGeometry(w - 78, 0, 78, PanelHeight);
    // Panel2 covers the last 78 pixels of Panel1, where 全清 stands too. Both are children of
    // Panel1, so it has to lie underneath or it would hide the button and take its clicks.
    Panel2->lower();
    // 全选 and 全清 keep their distance from the right edge.
    const int shift = w - DesignWidth;
    // At a width of 746 the shift is 100: 489 becomes 589 and 566 becomes 666, and the 70 wide 全清
    // still ends 10 pixels before the edge.
    SelectAllBitBtn->move(489 + shift, 6);
    DelAllBitBtn->move(566 + shift, 6);
}

void TBrowseData::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. FormShow would then note the row browsing had reached, and closing would no longer
    // return to the board's row.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// With 12 columns this hides 0, 11 and 10. The range check covers small grids: with one column the
// positions are 0, 0 and -1, and with none nothing is touched.
void HideFixedBrowseColumns(DbGrid &grid)
{
    const int count = grid.ColumnCount();
    for (int position : {0, count - 1, count - 2})
        if (position >= 0 && position < count)
            grid.SetColumnVisible(position, false);
}

void TBrowseData::FormShow()
{
    // For a test type without tables strDisp stays empty, so it names no column and the listed
    // ones keep the visibility they have.
    strDisp.clear();
    if (!MainDataModule)
        return;
    const RecordSet &board = *MainDataModule->testADOQuery;
    // Noted before the operator or a walk can move the set, for done() to return to.
    shownRow_ = ShownRowOf(board);
    if (const std::optional<BrowseTables> tables = BrowseTablesOf(SysPara ? SysPara->CurrentTestType : 0)) {
        RecordSet &work = *MainDataModule->MultiReportADOTable;
        try {
            // One record set serves the work table of whichever test type is current, so it is
            // closed and pointed at the right table on each show.
            work.Close();
            work.SetConnection(MainDataModule->MainADOConnection);
            work.SetTableName(tables->workTable);
            work.Open();
        } catch (const RecordSetError &e) {
            // The window still appears, because showEvent carries on after FormShow, but the
            // settings are not read and the column setup below is skipped.
            ShowRecordSetError(e);
            return;
        }
        ReadBrowseSection(IniFile(SettingsFilePath()), tables->section, *this);
    }
    // Binding again would rebuild the columns and forget their visibility.
    if (BrowseDBGrid->GetDataSource() != MainDataModule->MainDataSource)
        BrowseDBGrid->SetDataSource(MainDataModule->MainDataSource);
    // The three columns that HideFixedBrowseColumns hides are not listed in Disp. A grid of 12 has
    // 9 listed columns, numbers 1 to 9, and column k takes entry k - 1. With Disp "101", columns 1
    // and 3 are shown, 2 is hidden, and 4 to 9 stay as they are.
    const std::vector<bool> shown = DispVisibility(strDisp, BrowseDBGrid->ColumnCount() - 3);
    for (int k = 1; k <= int(shown.size()); ++k) {
        BrowseDBGrid->SetColumnVisible(k, shown[k - 1]);
        if (shown[k - 1]) {
            BrowseDBGrid->SetColumnColor(k, Qt::white);
            BrowseDBGrid->SetColumnWidth(k, 80);
        }
    }
    HideFixedBrowseColumns(*BrowseDBGrid);
}

void TBrowseData::SelectDispFieldBitBtnClick()
{
    if (SelectDispField)
        ShowModal(*SelectDispField);
}

void TBrowseData::ConfigPrintBitBtnClick()
{
    if (ConfigBatchReport)
        ShowModal(*ConfigBatchReport);
}

// The ranges of a selection follow the clicks. The std::set sorts them and drops repeats, so
// clicks on rows 5, 2 and 3 give 2, 3, 5.
std::vector<int> TBrowseData::SelectedRows() const
{
    std::set<int> rows;
    if (const QItemSelectionModel *model = BrowseDBGrid->selectionModel()) {
        for (const QItemSelectionRange &range : model->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.insert(row);
    }
    return {rows.begin(), rows.end()};
}

// The copy and the report use entry i for field i of the record set, so the grid's columns have to
// stand in field order.
std::vector<bool> TBrowseData::VisibleColumns() const
{
    std::vector<bool> visible;
    for (int i = 0; i < BrowseDBGrid->ColumnCount(); ++i)
        visible.push_back(BrowseDBGrid->ColumnVisible(i));
    return visible;
}

// Accepting, rejecting and closing the dialog all come through here, which makes it the one place
// to put the board's set back.
void TBrowseData::done(int result)
{
    if (MainDataModule)
        PutRecordSetBack(*MainDataModule->testADOQuery, shownRow_);
    QDialog::done(result);
}

bool TBrowseData::boardMayLeaveRow() const
{
    return !MainDataModule || MainDataModule->testADOQuery->AskLeave();
}

// The question comes first: if the board keeps its row, the && stops there and nothing is posted.
bool TBrowseData::boardRowStoredForCopy() const
{
    // Posted inside the copy's transaction, a typed value would go with a
    // failed copy's rollback while the board shows it as stored.
    return boardMayLeaveRow() && (!MainDataModule || PostPendingEdit(MainDataModule->testADOQuery));
}

void TBrowseData::SelectAllBitBtnClick()
{
    if (!MainDataModule)
        return;
    RecordSet &set = *MainDataModule->testADOQuery;
    // Selecting walks the set.
    if (!set.Active() || set.IsEmpty() || RefusedWhileRunOwnsRow(MoveRecordWhat) || !boardMayLeaveRow())
        return;
    try {
        QItemSelectionModel *model = BrowseDBGrid->selectionModel();
        for (int i = 0; i < set.RecordCount(); ++i) {
            // Moving the set takes the grid's cursor along without an event, so BrowseGrid selects
            // nothing by itself and each row is added by the call below.
            set.SetRecNo(i + 1);
            model->select(BrowseDBGrid->model()->index(i, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The walk ends on the first record; the board's own row comes back when the window
        // closes.
        set.SetRecNo(1);
    } catch (const RecordSetError &e) {
        // Rows selected before the failure stay selected.
        ShowRecordSetError(e);
    }
}

void TBrowseData::DelAllBitBtnClick()
{
    BrowseDBGrid->clearSelection();
}

// Source and work table are matched by column position, not by name. The checks come before the
// transaction, so their errors leave nothing to roll back.
void CopyRowsToWorkTable(RecordSet &source, RecordSet &work, const std::vector<int> &rows,
                         const std::vector<bool> &copy)
{
    if (!work.Active())
        throw RecordSetError(QStringLiteral("%1: the work table is not open").arg(work.TableName()));
    if (work.FieldCount() < source.FieldCount())
        throw RecordSetError(QStringLiteral("%1 has fewer columns than the records").arg(work.TableName()));
    DbConnection *connection = work.Connection();
    // In SQLite this takes the write lock at once, so a database locked by another writer fails
    // here, before a row is deleted. It stands outside the try because a transaction that never
    // began needs no rollback.
    connection->Execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work.First();
        // Delete removes the current row, and the loop counts on the set then standing on one of
        // those left.
        while (!work.IsEmpty())
            work.Delete();
        for (int row : rows) {
            // Rows count from 0 and records from 1. If the board may not leave its row, this
            // throws, and the rows already copied are rolled back below.
            source.SetRecNo(row + 1);
            work.Append();
            for (int i = 0; i < source.FieldCount(); ++i) {
                // A column beyond the end of a given list counts as not copied. With copy {false,
                // true} and three fields, only field 1 is filled; an empty list lets all three
                // through.
                if (!copy.empty() && (i >= int(copy.size()) || !copy[size_t(i)]))
                    continue;
                const RecordField from = source.Fields(i);
                const RecordField to = work.Fields(i);
                // One large-object side is enough to copy bytes, since binary data may not survive
                // the way through a string.
                if (from.IsBlob() || to.IsBlob())
                    to.SetAsBytes(from.AsBytes());
                else
                    to.SetAsString(from.AsString());
            }
            work.Post();
        }
        connection->Execute(QStringLiteral("COMMIT"));
    } catch (const RecordSetError &) {
        // A second failure while cleaning up is dropped, so that the caller gets the first one,
        // which tells the cause.
        try {
            // A failure between Append and Post leaves a half-filled row waiting, which is dropped
            // before the rollback.
            if (work.GetState() == RecordSet::State::Insert)
                work.Cancel();
            connection->Execute(QStringLiteral("ROLLBACK"));
            // The set's rows are what it did before the rollback: read them again.
            work.Close();
            work.Open();
        } catch (const RecordSetError &) {
        }
        // Rethrown as it was, so callers can still tell RecordSetLeaveRefused from other database
        // errors.
        throw;
    }
}

// Page 0 must exist already; PrintViewBitBtnClick adds it. The headings go on first, then the
// selection is copied, read back from the work table as text and laid out over as many sheets as
// it needs. With no selection or a failed copy it returns early, and the headings stay on the
// page.
void TBrowseData::BuildBatchReport()
{
    frDBDataSet1.DataSet = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    // The page is turned before anything is placed, so that the feet and the
    // table fit the paper as it will print.
    ReportPage &page = frReport1.page(0);
    page.setOrientation(bLandscapePrint ? ReportOrientation::Landscape : ReportOrientation::Portrait);
    const BatchReportObjects headings = BatchReportHeadings(*this, page.paperHeight());
    for (const auto &memo : headings.memos) {
        page.append(memo);
        MemoViewList.push_back(memo);
    }
    if (!MainDataModule)
        return;
    RecordSet &source = *MainDataModule->testADOQuery;
    RecordSet &work = *MainDataModule->MultiReportADOTable;
    const std::vector<bool> visible = VisibleColumns();
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        MessageBox(QStringLiteral("未选择打印数据,请选择后重试!"), QStringLiteral("提示信息"), MsgButtons::Ok,
                   MsgIcon::Information);
        return;
    }
    QStringList names;
    std::vector<QStringList> values;
    try {
        // All columns are copied here; the visible ones are picked when the names are collected.
        CopyRowsToWorkTable(source, work, rows);
        // Field i belongs to grid column i, and the loop stops at the shorter of the two lists.
        for (int i = 0; i < work.FieldCount() && i < int(visible.size()); ++i)
            if (visible[size_t(i)])
                names << work.Fields(i).FieldName();
        for (int r = 1; r <= work.RecordCount(); ++r) {
            work.SetRecNo(r);
            QStringList row;
            for (const QString &name : names)
                row << work.FieldByName(name).AsString();
            values.push_back(row);
        }
    } catch (const RecordSetLeaveRefused &) {
        return;
    } catch (const RecordSetError &) {
        MessageBox(DatabaseAccessErrorText(), PlainCaption(), MsgButtons::Ok);
        return;
    }
    const std::vector<BatchReportObjects> tables = BatchReportTable(*this, frReport1.page(0), names, values);
    for (size_t p = 0; p < tables.size(); ++p) {
        // The first part of the table goes on the page that already has its headings; a page is
        // added for each part after it.
        if (p >= size_t(frReport1.pageCount())) {
            // A sheet that continues the table: the same paper and headings.
            const ReportOrientation orientation = frReport1.page(0).orientation();
            const int width = frReport1.page(0).paperWidth();
            const int height = frReport1.page(0).paperHeight();
            ReportPage &next = frReport1.addPage();
            next.setOrientation(orientation);
            next.setPaperSize(width, height);
            for (const auto &memo : BatchReportHeadings(*this, height).memos) {
                next.append(memo);
                MemoViewList.push_back(memo);
            }
        }
        ReportPage &sheet = frReport1.page(int(p));
        for (const auto &memo : tables[p].memos) {
            sheet.append(memo);
            MemoViewList.push_back(memo);
        }
        for (const auto &line : tables[p].lines) {
            sheet.append(line);
            LineViewList.push_back(line);
        }
    }
}

// The pages themselves remain, but empty, so the report has to be saved before this is called.
void TBrowseData::FreeBatchReportObjects()
{
    for (int p = 0; p < frReport1.pageCount(); ++p)
        (void)frReport1.page(p).takeAll();
    while (!MemoViewList.empty())
        MemoViewList.pop_back();
    while (!LineViewList.empty())
        LineViewList.pop_back();
}

void TBrowseData::PrintViewBitBtnClick()
{
    // Kept on its row, the board has said why: no scratch file, no copy, no
    // preview. The copy walks the set, never while a test owns its row.
    if (!SelectedRows().empty() && (RefusedWhileRunOwnsRow(CopyRecordsWhat) || !boardRowStoredForCopy()))
        return;
    const QString path = scratchReportPath();
    const auto cannotWrite = [&path](const ReportResult &result) {
        showError(QStringLiteral("无法写入报表文件%1，预览已取消。\n%2").arg(path, result.error()));
    };
    frReport1.clearPages();
    frReport1.addPage();
    if (path.isEmpty()) {
        cannotWrite(ReportResult::failure(MissingInstallDirText()));
        return;
    }
    // The blank report is written first as a trial, so a file that cannot be written stops the
    // preview before the work table is emptied and refilled.
    if (const ReportResult saved = frReport1.saveToFile(path); !saved) {
        cannotWrite(saved);
        return;
    }
    BuildBatchReport();
    const ReportResult saved = frReport1.saveToFile(path);
    // The layout is in the file by now, so the live objects can go. The load below fills the
    // emptied report again for the preview.
    FreeBatchReportObjects();
    if (!saved) {
        cannotWrite(saved);
        return;
    }
    (void)frReport1.loadFromFile(path);
    if (const ReportResult shown = previewReport(frReport1, frDBDataSet1.resolver(), this); !shown)
        showError(shown.error());
}

// Prints the scratch file as it stands and builds nothing: rows selected since the last preview
// are not in it until PrintViewBitBtnClick writes it again.
void TBrowseData::PrintBitBtnClick()
{
    const QString path = scratchReportPath();
    // The engine loads nothing from a missing file and would print what it holds.
    if (path.isEmpty() || !QFile::exists(path)) {
        MessageBox(OpenTemplateFailedText(), PlainCaption(), MsgButtons::Ok);
        return;
    }
    if (const ReportResult loaded = frReport1.loadFromFile(path); !loaded) {
        MessageBox(OpenTemplateFailedText() + QLatin1Char('\n') + loaded.error(), PlainCaption(),
                   MsgButtons::Ok);
        return;
    }
    frDBDataSet1.DataSet = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (const ReportResult printed = printReport(frReport1, frDBDataSet1.resolver(), this); !printed)
        showError(printed.error());
}

void TBrowseData::Button1Click()
{
    if (!MainDataModule)
        return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        MessageBox(QStringLiteral("未选择打印数据,请选择后重试!"), QStringLiteral("提示信息"), MsgButtons::Ok,
                   MsgIcon::Information);
        return;
    }
    if (RefusedWhileRunOwnsRow(CopyRecordsWhat) || !boardRowStoredForCopy())
        return;
    RecordSet &work = *MainDataModule->MultiReportADOTable;
    try {
        // Hidden columns are left empty in the work table, so the template gets no values from
        // them.
        CopyRowsToWorkTable(*MainDataModule->testADOQuery, work, rows, VisibleColumns());
    } catch (const RecordSetLeaveRefused &) {
        return;
    } catch (const RecordSetError &) {
        MessageBox(DatabaseAccessErrorText(), PlainCaption(), MsgButtons::Ok);
        return;
    }
    QFileDialog dialog(this, QStringLiteral("打开Word模板文件"), InstallPath(QStringLiteral("Report")),
                       QStringLiteral("Word模板文件(*.docx *.dotx *.doc)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString templatePath = OpenFileDialog ? OpenFileDialog(dialog) : QString();
    // Cancelled: the work table keeps the selection and nothing else happens.
    if (templatePath.isEmpty())
        return;
    try {
        DocxDocument document = DocxDocument::open(templatePath);
        FillWordBatch(document, work, CurvePictureStep());
        // The callback lets the called function settle the path before the document is written. It
        // holds the document by reference, so it must not be kept beyond this call.
        SaveAndOpenOfficeReport([&document](const QString &path) { document.save(path); }, templatePath, true,
                                this);
    } catch (const OfficeError &e) {
        // An old binary file gets its own text, a refusal brings its own message, and any other
        // kind is reported as a faulty template structure.
        MessageBox(e.kind() == OfficeError::Kind::OldBinaryFile ? OldTemplateFormatText()
                   : e.kind() == OfficeError::Kind::Refused
                       ? e.message()
                       : QStringLiteral("模版文件结构错误,请检查后重试!"),
                   QStringLiteral("错误警告"), MsgButtons::Ok, MsgIcon::Warning);
    } catch (const std::bad_alloc &) {
        // bad_alloc is itself a std::exception, so its handler has to stand before the general
        // one.
        MessageBox(NoMemoryText(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("未知Error"), PlainCaption(), MsgButtons::Ok);
    }
}

void OpenBrowseData()
{
    // FormShow reads the set's row and binds the grid to it, so a closed set is turned away before
    // the window shows.
    if (!MainDataModule || !MainDataModule->testADOQuery->Active()) {
        MessageBox(QStringLiteral("请先打开试样数据集!"), QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    if (BrowseData)
        ShowModal(*BrowseData);
}
