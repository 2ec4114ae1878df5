#include "kovratest/specimens/NewTableForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QShowEvent>
#include <QTimer>

const QString TNewTable::NewRowFailedText = QStringLiteral("新建数据记录未成功，请检查数据库是否存在或者匹配!");
const QString TNewTable::NewRowFailedCaption = QStringLiteral("警告对话框");
const QString TNewTable::BatchFailedText = QStringLiteral("成批新建数据记录未成功，请检查数据库是否存在或者匹配!");
const QString TNewTable::BatchTooLargeText = QStringLiteral("编号范围太大，一次最多成批新建10000个试样!");

namespace {

int32_t currentTestType()
{
    return SysPara ? SysPara->CurrentTestType : 0;
}

QString quoted(const QString &name)
{
    return DbConnection::QuoteName(name);
}

// The program's way out from inside a modal dialog: the tick and the drive
// stop first, then every event loop ends (the dialog's as if cancelled).
void requestOrderlyProgramEnd()
{
    QTimer::singleShot(0, qApp, [] {
        if (TNewTable::StopForExit)
            TNewTable::StopForExit();
        QCoreApplication::exit(0);
    });
}

// The dialog on screen, for a way out that comes while it is open.
QPointer<TNewTable> shownDialog;

} // namespace

TNewTable::TNewTable(QWidget *owner)
    : QDialog(owner), runRangeDialog([](TMultiNewTable &range) { return range.exec(); }),
      requestProgramEnd(requestOrderlyProgramEnd), runsAtShow_(RunsBegunOrStored())
{
    setObjectName(QStringLiteral("NewTable"));
    buildLayout();

    connect(NewTableBitBtn, &QPushButton::clicked, this, &TNewTable::NewTableBitBtnClick);
    connect(NewMultiTableBitBtn, &QPushButton::clicked, this, &TNewTable::NewMultiTableBitBtnClick);
    connect(DelTableBitBtn, &QPushButton::clicked, this, &TNewTable::DelTableBitBtnClick);
    connect(OKBitBtn, &QPushButton::clicked, this, &TNewTable::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &TNewTable::CancelBitBtnClick);
    connect(SampleModalListBox, &QListWidget::itemClicked, this, &TNewTable::SampleModalListBoxClick);
    connect(SampleModalListBox, &QListWidget::itemActivated, this, &TNewTable::SampleModalListBoxClick);
    connect(SaveSampleModalBitBtn, &QPushButton::clicked, this, &TNewTable::SaveSampleModalBitBtnClick);
    connect(DelSampleModalBitBtn, &QPushButton::clicked, this, &TNewTable::DelSampleModalBitBtnClick);
    connect(BrowseDBGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { BrowseDBGridCellClick(index.column()); });
    installInputHandlers();
}

TNewTable::~TNewTable()
{
    // The grid lets go of the staging query before the dialog goes.
    BrowseDBGrid->SetDataSource(nullptr);
}

QWidget *TNewTable::Sheet(const SpecimenEntry &entry) const
{
    return SamplePageControl->findChild<QWidget *>(QString::fromLatin1(entry.sheet));
}

QLineEdit *TNewTable::EditNamed(const QString &name) const
{
    return SamplePageControl->findChild<QLineEdit *>(name);
}

QComboBox *TNewTable::ComboNamed(const QString &name) const
{
    return SamplePageControl->findChild<QComboBox *>(name);
}

QDateEdit *TNewTable::DateNamed(const QString &name) const
{
    return SamplePageControl->findChild<QDateEdit *>(name);
}

QString TNewTable::inputText(const QString &input) const
{
    if (const QLineEdit *edit = EditNamed(input))
        return edit->text();
    if (const QComboBox *combo = ComboNamed(input))
        return combo->currentText();
    throw RecordSetError(QStringLiteral("%1: no input %2").arg(objectName(), input));
}

QDate TNewTable::inputDate(const QString &input) const
{
    if (const QDateEdit *picker = DateNamed(input))
        return picker->date();
    throw RecordSetError(QStringLiteral("%1: no date input %2").arg(objectName(), input));
}

class TNewTable::StagedInputs : public SpecimenInputSource
{
public:
    explicit StagedInputs(const TNewTable &dialog) : dialog_(dialog) {}
    QString inputText(const QString &input) const override { return dialog_.stagedText(input); }
    QDate inputDate(const QString &input) const override { return dialog_.inputDate(input); }

private:
    const TNewTable &dialog_;
};

// ---- Show and close

void TNewTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        shownDialog = this;
        FormShow();
    }
}

void TNewTable::GiveUpOpen()
{
    TNewTable *dialog = shownDialog;
    if (!dialog || !dialog->isVisible() || !MainDataModule)
        return;
    const RecordSet *staging = MainDataModule->SubADOQuery;
    const int32_t staged = staging->Active() ? staging->RecordCount() : 0;
    dialog->CancelBitBtnClick();
    if (staged > 0)
        WriteDropped(QStringLiteral("the %1 rows staged in %2").arg(staged).arg(dialog->windowTitle()),
                     QStringLiteral("not committed with 确定"));
}

void TNewTable::FormShow()
{
    const int32_t code = currentTestType();
    const SpecimenEntry *entry = FindSpecimenEntry(code);
    try {
        // Templates of the type, in the order the query gives them.
        RecordSet *samples = MainDataModule->SampleADOQuery;
        samples->Close();
        samples->SetConnection(MainDataModule->MainADOConnection);
        samples->SetSQL(QStringLiteral("Select * from Sample Where 序号 = :code"));
        samples->SetParameter(QStringLiteral("code"), QString::number(code));
        samples->Open();
        SampleModalListBox->clear();
        for (samples->First(); !samples->Eof(); samples->Next())
            SampleModalListBox->addItem(samples->FieldByName(QStringLiteral("名称")).AsString());

        // The staging query; the grid stays unbound until a row is staged.
        if (entry) {
            RecordSet *staging = MainDataModule->SubADOQuery;
            staging->Close();
            staging->SetConnection(MainDataModule->MainADOConnection);
            staging->SetSQL(QStringLiteral("select * from ") + quoted(TestTypeStagingTable(code)));
            staging->Open();
        }

        // The one sheet of the type.
        QWidget *own = entry ? Sheet(*entry) : nullptr;
        for (int i = 0; i < SamplePageControl->count(); ++i) {
            QWidget *page = SamplePageControl->widget(i);
            SamplePageControl->setTabVisible(i, page == own);
        }
        if (own) {
            SamplePageControl->setCurrentWidget(own);
            // The sensor may have changed since the sheet was built.
            applyForceCaptions(*entry);
            // The two sheets that remember their shape apply it as they show.
            if (entry->code == TestType::Tension)
                TensionTabSheetShow();
            else if (entry->code == TestType::Compression)
                CompressTabSheetShow();
        }

        if (entry) {
            // The wood sheet takes its test item before its date.
            if (entry->code == TestType::Wood)
                runSelectorHandler(*entry);
            if (QDateEdit *picker = DateNamed(QString::fromLatin1(entry->datePicker)))
                picker->setDate(QDate::currentDate());
            if (entry->code != TestType::Wood)
                runSelectorHandler(*entry);
        }

        DelSampleModalBitBtn->setEnabled(false);
        DelTableBitBtn->setEnabled(false);
        OKBitBtn->setEnabled(false);
        SelectedTemplateIndex = 0;
        RowCounter = 0;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void TNewTable::runSelectorHandler(const SpecimenEntry &entry)
{
    if (!entry.selector)
        return;
    if (QComboBox *selector = ComboNamed(QString::fromLatin1(entry.selector)))
        selector->setCurrentIndex(0);
    if (!entry.selectorHandlerRuns)
        return;
    switch (entry.code) {
    case TestType::Tension:
        ComboBox1_7Change();
        break;
    case TestType::Compression:
        ComboBox2_5Change();
        break;
    case TestType::Bend:
        ComboBox3_5Change();
        break;
    case TestType::Shear:
        ComboBox4_6Change();
        break;
    case TestType::SteelStrand:
        ComboBox7_8Change();
        break;
    case TestType::Wood:
        ComboBox9_4Change();
        break;
    default:
        break;
    }
}

void TNewTable::closeQueries()
{
    // What is left unposted in the grid was discarded or posted by the button.
    for (RecordSet *set : {MainDataModule->SampleADOQuery, MainDataModule->SubADOQuery}) {
        try {
            set->Cancel();
            set->Close();
        } catch (const RecordSetError &e) {
            ShowRecordSetError(e);
        }
    }
}

void TNewTable::FormCloseQuery(bool &canClose)
{
    closeQueries();
    canClose = true;
}

void TNewTable::reject()
{
    if (ending_) {
        QDialog::reject();
        return;
    }
    CancelBitBtnClick();
}

void TNewTable::done(int result)
{
    bool canClose = true;
    if (MainDataModule)
        FormCloseQuery(canClose);
    QDialog::done(result);
}

// ---- Staging

void TNewTable::NewTableBitBtnClick()
{
    // A refused click is none: no identifier is used up and nothing changes.
    if (stagingRefused())
        return;
    const QString identifier = SpecimenIdentifier(clock(), RowCounter);
    ++RowCounter;

    const SpecimenEntry *entry = FindSpecimenEntry(currentTestType());
    RecordSet *staging = MainDataModule->SubADOQuery;
    if (entry) {
        try {
            staging->Append();
            FillSpecimenRow(*entry, identifier, StagedInputs(*this), SysPara ? SysPara->CurGaugeLength : 0.0,
                            *staging);
            staging->Post();
        } catch (const std::exception &) {
            failedRowExit(NewRowFailedText);
        }
    }
    bindStagingGrid(entry, false);
}

// The row that failed is never posted (rows posted before stay); the program
// then ends in its orderly way.
void TNewTable::failedRowExit(const QString &text)
{
    RecordSet *staging = MainDataModule->SubADOQuery;
    try {
        if (staging->Active())
            staging->Cancel();
    } catch (const RecordSetError &) {
    }
    MessageBox(text, NewRowFailedCaption, MsgButtons::Ok, MsgIcon::Warning);
    ending_ = true;
    if (requestProgramEnd)
        requestProgramEnd();
}

void TNewTable::bindStagingGrid(const SpecimenEntry *entry, bool batch)
{
    MainDataModule->SubDataSource->SetDataSet(MainDataModule->SubADOQuery);
    BrowseDBGrid->SetDataSource(MainDataModule->SubDataSource);
    if (entry)
        LayOutStagingGrid(*entry, *BrowseDBGrid, batch);
    OKBitBtn->setEnabled(true);
}

void TNewTable::NewMultiTableBitBtnClick()
{
    if (RefusedWhileRunOwnsRow(NewRecordWhat) || stagingRefused())
        return;
    // The identifiers carry the time of this click, however long the range takes.
    const QString stem = SpecimenIdentifierStem(clock());
    int result = QDialog::Rejected;
    BatchRange chosen;
    {
        TMultiNewTable range(this);
        result = runRangeDialog(range);
        chosen = range.Range;
    }
    if (result != QDialog::Accepted) {
        OKBitBtn->setEnabled(true);
        return;
    }
    const SpecimenEntry *entry = FindSpecimenEntry(currentTestType());
    if (entry)
        stageBatch(*entry, stem, chosen);
    bindStagingGrid(entry, true);
}

void TNewTable::stageBatch(const SpecimenEntry &entry, const QString &stem, const BatchRange &range)
{
    // Counted in 64 bits, so a range ending at the largest number ends.
    if (qint64(range.to) - qint64(range.from) + 1 > MaxBatchRows) {
        MessageBox(BatchTooLargeText, NewRowFailedCaption, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    RecordSet *staging = MainDataModule->SubADOQuery;
    DbConnection *connection = MainDataModule->MainADOConnection;
    const double gaugeLength = SysPara ? SysPara->CurGaugeLength : 0.0;
    const StagedInputs inputs(*this);
    // One transaction for the whole batch; rows posted before a failure are kept.
    bool inTransaction = false;
    bool failed = false;
    try {
        connection->Execute(QStringLiteral("BEGIN IMMEDIATE"));
        inTransaction = true;
        for (qint64 n = range.from; n <= range.to; ++n) {
            const QString number = range.prefix + QString::number(n) + range.suffix;
            staging->Append();
            FillSpecimenRow(entry, stem + QString::number(n), inputs, gaugeLength, *staging, &number);
            staging->Post();
        }
        connection->Execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &) {
        failed = true;
    }
    if (!failed)
        return;
    try {
        if (staging->Active())
            staging->Cancel();
        if (inTransaction)
            connection->Execute(QStringLiteral("COMMIT"));
    } catch (const RecordSetError &) {
        connection->RollBack();
    }
    failedRowExit(BatchFailedText);
}

void TNewTable::BrowseDBGridCellClick(int column)
{
    if (column >= 0)
        DelTableBitBtn->setEnabled(true);
}

void TNewTable::DelTableBitBtnClick()
{
    if (MessageBox(QStringLiteral("确认删除数据？"), QStringLiteral("确认"), MsgButtons::YesNo, MsgIcon::Question) ==
        MsgAnswer::Yes) {
        RecordSet *set = BrowseDBGrid->GetDataSource() ? BrowseDBGrid->GetDataSource()->DataSet() : nullptr;
        if (set && set->Active() && !set->IsEmpty()) {
            try {
                set->Delete();
            } catch (const RecordSetError &e) {
                // The row stays, and so does the button.
                ShowRecordSetError(e);
                return;
            }
        }
    }
    DelTableBitBtn->setEnabled(false);
}

void TNewTable::executeStatement(const QString &sql)
{
    RecordSet *runner = MainDataModule->SubADOQuery;
    runner->Close();
    runner->SetSQL(sql);
    runner->ExecSQL();
}

bool TNewTable::commitStagedRows(const SpecimenEntry &entry)
{
    const QString table = TestTypeTable(entry.code);
    const QString staging = TestTypeStagingTable(entry.code);
    DbConnection *connection = MainDataModule->MainADOConnection;
    RecordSet *records = MainDataModule->testADOQuery;

    // Copy, empty and mark stand or fall together: a failure leaves the staged
    // rows staged and the specimen table as it was, so no row is copied twice.
    connection->Execute(QStringLiteral("BEGIN IMMEDIATE"));
    int32_t count = -1;
    try {
        executeStatement(QStringLiteral("Insert Into ") + quoted(table) + QStringLiteral(" Select * from ") +
                         quoted(staging) + QStringLiteral(" Where 试验状态 = '未更新'"));
        executeStatement(QStringLiteral("Delete from ") + quoted(staging));

        records->Close();
        records->SetConnection(connection);
        records->SetSQL(QStringLiteral("Select * from ") + quoted(table) + QStringLiteral(" Where 试验状态 = '未更新'"));
        records->Open();
        records->First();
        while (!records->Eof()) {
            records->Edit();
            records->FieldByName(QStringLiteral("试验状态")).SetAsString(QStringLiteral("未完成"));
            records->Next();
        }
        count = records->RecNo();
        records->First();
        connection->Execute(QStringLiteral("COMMIT"));
    } catch (const RecordSetError &) {
        connection->RollBack();
        // The set shows rows in a state the database no longer holds.
        try {
            records->Cancel();
            records->Close();
        } catch (const RecordSetError &) {
        }
        throw;
    }
    CommittedCount = count;
    if (KeepRecordCount)
        KeepRecordCount(entry.code, count);
    return true;
}

void TNewTable::OKBitBtnClick()
{
    if (!OKBitBtn->isEnabled())
        return;
    // Nothing replaces the set a test runs or is being stored on. A run that
    // came while the dialog stood may have left its test waiting: it is asked
    // about as 新建 asks, before the commit's transaction, and while it still
    // waits the dialog stays with every staged row.
    if (RefusedWhileRunOwnsRow(NewRecordWhat))
        return;
    if (TDataBoardFrame *board = DataBoardOf(currentTestType());
        board && !board->AskAboutRunsSince(runsAtShow_, false))
        return;
    try {
        // What was typed into a cell is committed with the rest.
        BrowseDBGrid->PostEdit();
        if (const SpecimenEntry *entry = FindSpecimenEntry(currentTestType()))
            commitStagedRows(*entry);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
    done(QDialog::Accepted);
}

void TNewTable::CancelBitBtnClick()
{
    try {
        BrowseDBGrid->CancelEdit();
        if (FindSpecimenEntry(currentTestType()))
            executeStatement(QStringLiteral("Delete from ") + quoted(TestTypeStagingTable(currentTestType())));
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
    done(QDialog::Rejected);
}


