#pragma once
// The browse window "数据浏览": the records the data board has open, as one
// read-only grid whose rows the operator selects (a click toggles a row and
// keeps the others) and whose columns the column choice dialog shows or
// hides; the batch report of the selection is built, previewed and printed
// from here. Every show re-reads the test type's section Browse<Type> and
// opens the type's work table, which the batch report fills with copies of
// the selected records.

#include "kovratest/browse/BrowseSettings.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/report/Report.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class DbGrid;
class QFileDialog;
class QFrame;
class QPushButton;
class RecordSet;

class TBrowseData : public QDialog, public BrowseSettings
{
    Q_OBJECT
public:
    explicit TBrowseData(QWidget *parent = nullptr);
    ~TBrowseData() override;

    DbGrid *BrowseDBGrid;
    QFrame *Panel1;
    QFrame *Panel2;
    QPushButton *SelectDispFieldBitBtn;
    QPushButton *ConfigPrintBitBtn;
    QPushButton *PrintViewBitBtn;
    QPushButton *PrintBitBtn;
    QPushButton *Button1; // "输出至Word", hidden as designed
    QPushButton *SelectAllBitBtn;
    QPushButton *DelAllBitBtn;
    Report frReport1;
    ReportDataLink frDBDataSet1;

    // What the last build put on page 1, until FreeBatchReportObjects.
    std::vector<std::shared_ptr<ReportMemoView>> MemoViewList;
    std::vector<std::shared_ptr<ReportLineView>> LineViewList;

    void FormShow();
    void SelectDispFieldBitBtnClick();
    void ConfigPrintBitBtnClick();
    void PrintViewBitBtnClick();
    void PrintBitBtnClick();
    void SelectAllBitBtnClick();
    void DelAllBitBtnClick();
    // "输出至Word" (hidden as designed): the selection, visible columns only,
    // into the work table, then every row of it into a Word template's
    // numbered placeholders; the report is saved in Report/Output and opened.
    void Button1Click();
    // The template dialog of Button1Click (OpenFileDialog); tests choose a
    // file in place of a user.
    std::function<QString(QFileDialog &)> OpenFileDialog;

    void BuildBatchReport();
    void FreeBatchReportObjects();

    // The selected rows of the grid (0-based rows of testADOQuery), in record
    // order whatever order they were clicked in.
    std::vector<int> SelectedRows() const;
    // The grid columns shown, by position.
    std::vector<bool> VisibleColumns() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The grid's clicks and the walks move the board's set: closing puts it
    // back on the row the board was on when the window was shown, but for a
    // set a test owns the row of (none of them moved it then).
    void done(int result) override;

private:
    // The board's set is about to be walked: a test waiting on its row is
    // asked about now, outside any transaction. False: the board kept its row.
    bool boardMayLeaveRow() const;
    // Before a copy into the work table: the board's row asked about, then
    // what it holds unposted stored, outside the copy's transaction. False:
    // kept or refused, and said why; nothing is to be copied.
    bool boardRowStoredForCopy() const;

    ShownRow shownRow_; // the board's row at the show
};

extern TBrowseData *BrowseData;

// The data boards' browse button: shows BrowseData modally while the board's
// record set testADOQuery is open, else "请先打开试样数据集!".
void OpenBrowseData();

// Hides Num and the two large-object columns at the end, whatever Disp says.
void HideFixedBrowseColumns(DbGrid &grid);

// Empties the work table and appends a copy of each row of the source (0-based
// rows, in the order given), in one transaction: every column, the large-object
// ones as bytes; copy[i] false leaves column i empty (copy empty: every column).
// The source ends on the last row copied. On a failure nothing changes in the
// database, the work table is opened again on what it holds, and the error is
// raised: RecordSetLeaveRefused when the source may not leave its row (inside
// the transaction it is refused without asking, so the caller asks first).
void CopyRowsToWorkTable(RecordSet &source, RecordSet &work, const std::vector<int> &rows,
                         const std::vector<bool> &copy = {});

// "数据库访问错误,请确认数据库是否安装正确!"
QString DatabaseAccessErrorText();
