/*
 * Logs overload stops in the OverLoad table and provides two dialogs on it: an alarm showing one
 * record and a browser that can empty the table. All of them work on one record set owned by the
 * main data module, opened on first use and left open. They therefore share its current row, which
 * the alarm reads and the logging compares with. Both dialogs load their data when shown, and the
 * data module may be absent, in which case nothing is logged or displayed.
 */
#include "kovratest/panel/OverloadDialogs.h"

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Null while there is no data module; callers take that as having no log.
RecordSet *overloadQuery()
{
    return MainDataModule ? MainDataModule->OverLoadADOQuery : nullptr;
}

} // namespace

namespace {

// An open record set is left as it is, with its current row. MainDataModule must exist, which
// holds because callers get the query from overloadQuery() first.
void openOverloadQuery(RecordSet &query)
{
    if (query.Active())
        return;
    query.SetConnection(MainDataModule->MainADOConnection);
    query.SetSQL(QStringLiteral("select * from OverLoad"));
    query.Open();
}

} // namespace

bool OpenOverloadQuery()
{
    RecordSet *query = overloadQuery();
    if (!query)
        return false;
    try {
        openOverloadQuery(*query);
        return true;
    } catch (const RecordSetError &) {
        // The alarm still comes up with its "0.0" labels: the stop has happened.
        return false;
    }
}

// True means a row was written. False means there is no data module or the overload is already
// logged; database errors are thrown, unlike in OpenOverloadQuery, which turns them into false.
bool AppendOverloadRow(float force, const QString &startTime, float factor)
{
    RecordSet *query = overloadQuery();
    if (!query)
        return false;
    const QString timeColumn = QStringLiteral("过载开始时间");
    try {
        openOverloadQuery(*query);
        // One overload is handled by several timer events: it is logged once.
        if (!query->IsEmpty() && query->FieldByName(timeColumn).AsString() == startTime)
            return false;
        query->Append();
        query->FieldByName(QStringLiteral("过载试验力")).SetAsString(FloatToStrFixed(force, 7, 2));
        query->FieldByName(timeColumn).SetAsString(startTime);
        query->FieldByName(QStringLiteral("过载百分比")).SetAsString(FloatToStrFixed(factor, 7, 2));
        query->Post();
        return true;
    } catch (const RecordSetError &) {
        // A half-made row is not left behind; the caller says what went wrong.
        if (query->Active() && query->GetState() != RecordSet::State::Browse)
            query->Cancel();
        throw;
    }
}

// ---- TOverLoadMessage

TOverLoadMessage::TOverLoadMessage(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OverLoadMessage"));
    setWindowTitle(QStringLiteral("过载保护！"));
    setModal(true);
    auto *info = Named(new QGroupBox(QStringLiteral("信息"), this), "GroupBox1");
    auto *grid = new QGridLayout(info);
    OverLoadValueLabel = Named(new QLabel(QStringLiteral("0.0"), info), "OverLoadValueLabel");
    OverLoadStartTimeLabel = Named(new QLabel(QStringLiteral("0.0"), info), "OverLoadStartTimeLabel");
    OverLoadRateLabel = Named(new QLabel(QStringLiteral("0.0"), info), "OverLoadRateLabel");
    grid->addWidget(new QLabel(QStringLiteral("过载试验力(kN)："), info), 0, 0);
    grid->addWidget(OverLoadValueLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("过载开始时间："), info), 1, 0);
    grid->addWidget(OverLoadStartTimeLabel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("处理方法："), info), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("系统自动停止"), info), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("过载百分比(％)："), info), 3, 0);
    grid->addWidget(OverLoadRateLabel, 3, 1);

    BitBtn1 = Named(new QPushButton(QStringLiteral("返回"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("取消保护"), this), "BitBtn2");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("系统正常后按[返回]按钮返回操作主界面."), this));
    layout->addWidget(info);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TOverLoadMessage::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOverLoadMessage::BitBtn2Click);
}

void TOverLoadMessage::FormShow()
{
    if (!OpenOverloadQuery())
        return;
    // Not null here, because OpenOverloadQuery returned true.
    RecordSet *query = overloadQuery();
    if (query->IsEmpty())
        return;
    try {
        // The labels are set one by one, so a missing percentage column still leaves the force and
        // start time already shown.
        OverLoadValueLabel->setText(query->FieldByName(QStringLiteral("过载试验力")).AsString());
        OverLoadStartTimeLabel->setText(query->FieldByName(QStringLiteral("过载开始时间")).AsString());
        OverLoadRateLabel->setText(query->FieldByName(QStringLiteral("过载百分比")).AsString());
    } catch (const RecordSetError &) {
        // A table without these columns: the labels keep "0.0".
    }
}

void TOverLoadMessage::BitBtn1Click()
{
    close();
}

void TOverLoadMessage::BitBtn2Click()
{
    // Set before closing, so that code continuing after the dialog already finds the flag.
    // BitBtn1Click closes without touching it.
    bOverloadCancelled.store(true);
    close();
}

void TOverLoadMessage::showEvent(QShowEvent *event)
{
    // Runs on every show, so a reused dialog reads the record again. Qt also sends a show event
    // when a minimised window is restored, so FormShow has to bear repeated calls.
    FormShow();
    QDialog::showEvent(event);
}

// ---- TBrowseOverLoadMessage

TBrowseOverLoadMessage::TBrowseOverLoadMessage(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BrowseOverLoadMessage"));
    setWindowTitle(QStringLiteral("浏览过载保护信息"));
    setModal(true);
    Button1 = Named(new QPushButton(QStringLiteral("清空全部记录"), this), "Button1");
    BrowseDBGrid = Named(new DbGrid(this), "BrowseDBGrid");
    BrowseDBGrid->SetColor(Qt::gray);
    BrowseDBGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: silver; }"));
    BrowseDBGrid->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: silver; }"));
    BrowseDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    BrowseDBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BrowseDBGrid);
    resize(360, 300);
    connect(Button1, &QPushButton::clicked, this, &TBrowseOverLoadMessage::Button1Click);
}

void TBrowseOverLoadMessage::FormShow()
{
    if (!OpenOverloadQuery())
        return;
    // The data source must hold the query before the grid is attached, as the column count is read
    // right after.
    MainDataModule->SubDataSource->SetDataSet(overloadQuery());
    BrowseDBGrid->SetDataSource(MainDataModule->SubDataSource);
    const int columns = BrowseDBGrid->ColumnCount();
    static const int widths[] = {10, 70, 130, 80};
    // The limit of 4 matches the widths array; further columns keep the grid's own settings, and a
    // table with fewer stops at its count. Column 0 is hidden, so its width does not show.
    for (int c = 0; c < columns && c < 4; ++c) {
        BrowseDBGrid->SetColumnColor(c, Qt::white);
        BrowseDBGrid->SetColumnWidth(c, widths[c]);
        BrowseDBGrid->SetColumnVisible(c, c != 0);
    }
}

void TBrowseOverLoadMessage::Button1Click()
{
    RecordSet *query = overloadQuery();
    // The query stays closed when FormShow could not open it; there is nothing to clear then, and
    // no question is asked.
    if (!query || !query->Active())
        return;
    if (MessageBox(QStringLiteral("是否清空全部记录?"), QStringLiteral("提示"), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgAnswer::Yes)
        return;
    try {
        // Deletes the current row until none is left. An error ends the loop with a message, and
        // the loop does not bring back rows deleted before it.
        query->First();
        while (!query->IsEmpty())
            query->Delete();
    } catch (const RecordSetError &e) {
        MessageBox(e.message(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    }
}

void TBrowseOverLoadMessage::showEvent(QShowEvent *event)
{
    // The grid is bound and its columns are styled before the base class handles the event.
    FormShow();
    QDialog::showEvent(event);
}
