/*
 * Lets the operator choose which records the board shows: stored rows picked by one column's
 * value, or a test imported from a text file. Lists and preview run on SubADOQuery, while OK fills
 * testADOQuery, the set the board shows, and reports the number of rows in the board's
 * nRecordCount. There 0 means no row was found and -1 that opening failed. An import checks the
 * whole file first, then changes database and scratch files together, undoing both on failure.
 * Runs that began while the dialog stood are settled before OK replaces anything.
 */
#include "kovratest/testtypes/OpenTableForm.h"

#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/specimens/SpecimenInputs.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "platform/DropDownComboBox.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/RecordSetControls.h"
#include "platform/RecordSetGrid.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>

#include <map>

const char *const TOpenTable::Caption = "打开记录集";

namespace {

// An imported row first carries the state '未更新', by which importParsed finds it again, and then
// gets ImportedState.
const QString StateColumn = QStringLiteral("试验状态");
const QString ImportedState = QStringLiteral("已完成");

int32_t currentTestType()
{
    return SysPara ? SysPara->CurrentTestType : 0;
}

QString quoted(const QString &name)
{
    return DbConnection::QuoteName(name);
}

// The preview's column layout of a test type: white, shown at width 80, and
// hidden besides position 0.
struct PreviewLayout
{
    std::vector<PositionRange> white, shown, hidden;
};

// Ranges include both ends and may overlap: type 8 has 1 to 11 white, yet 10 is hidden. For type
// 1, positions 1 to 9, 11 and 12 show, while 10 and 13 to 37 are hidden. BrowseBitBtnClick looks a
// type up with at(), so a test type that has a table needs a row here.
const std::map<int32_t, PreviewLayout> &previewLayouts()
{
    static const std::map<int32_t, PreviewLayout> layouts{
        {1, {{{1, 9}, {11, 12}}, {{1, 9}, {11, 12}}, {{10, 10}, {13, 37}}}},
        {2, {{{1, 9}, {11, 12}}, {{1, 9}, {11, 12}}, {{10, 10}, {13, 24}}}},
        {3, {{{1, 10}}, {{1, 10}}, {{11, 16}}}},
        {4, {{{1, 10}}, {{1, 10}}, {{11, 16}}}},
        {5, {{{1, 8}}, {{1, 8}}, {{9, 14}}}},
        {6, {{{1, 4}, {6, 9}}, {{1, 4}, {6, 9}}, {{5, 5}, {10, 19}}}},
        {7, {{{1, 9}, {11, 14}}, {{1, 9}, {11, 14}}, {{10, 10}, {15, 26}}}},
        {8, {{{1, 11}}, {{1, 9}, {11, 11}}, {{10, 10}, {12, 28}}}},
        {9, {{{1, 7}}, {{1, 7}}, {{8, 12}, {14, 18}}}},
        {10, {{{1, 9}}, {{1, 8}}, {{9, 13}}}},
        {11, {{{1, 9}}, {{1, 9}}, {{10, 26}}}},
        {12, {{{1, 8}}, {{1, 8}}, {{9, 14}}}},
        {13, {{{1, 8}}, {{1, 8}}, {{12, 12}, {15, 18}}}},
        {14, {{{1, 11}}, {{1, 9}, {11, 11}}, {{10, 10}, {12, 26}}}},
        {15, {{{1, 9}}, {{1, 9}}, {{10, 15}}}},
        {16, {{{1, 9}}, {{1, 9}}, {{10, 17}}}},
        {17, {{{1, 13}}, {{1, 14}}, {{15, 18}}}},
        {18, {{{1, 7}}, {{1, 7}}, {{8, 22}}}},
        {100, {{{1, 12}}, {{1, 9}, {11, 12}}, {{13, 22}}}},
        {101, {{{1, 11}}, {{1, 11}}, {{12, 166}}}},
        {102, {{{1, 11}}, {{1, 11}}, {{12, 123}}}},
    };
    return layouts;
}

// The columns of a table as the database holds them, in stored order.
QStringList tableColumns(const QString &table)
{
    // The names come from the prepared statement and no row is read, so an empty table gives its
    // columns too.
    const auto shape = MainDataModule->MainADOConnection->Prepare(QStringLiteral("select * from ") + quoted(table));
    QStringList names;
    for (int c = 0; c < shape->ColumnCount(); ++c)
        names << shape->ColumnName(c);
    return names;
}

// The board's set-up row while OK would drop it (0: none): the lists and the
// preview never offer what OK would not open.
qint64 setUpRowToLeaveOut()
{
    const TDataBoardFrame *board = DataBoardOf(currentTestType());
    return board ? board->UntouchedSetUpRow() : 0;
}

// The statement without the row to leave out (none: 0), its key bound.
void setSQLLeavingOut(RecordSet &set, const QString &sql, const QString &joiner, qint64 row)
{
    if (row == 0) {
        set.SetSQL(sql);
        return;
    }
    set.SetSQL(sql + joiner + DbConnection::RowKey() + QStringLiteral(" <> :setUp"));
    set.SetParameter(QStringLiteral(":setUp"), row);
}

// "Select * from <table> Where <column> = <value>" for a column the table
// has: the name goes in quoted and the value is bound, so no text of the
// database or of the operator changes the statement.
void openOnValue(RecordSet &set, const QString &table, const QString &column, const QString &value,
                 qint64 leaveOut = 0)
{
    // The check stands before Close, so a column the table lacks throws while the set is still as
    // the caller left it.
    if (!tableColumns(table).contains(column))
        throw RecordSetError(QStringLiteral("No column '%1' in %2").arg(column, table));
    set.Close();
    set.SetConnection(MainDataModule->MainADOConnection);
    setSQLLeavingOut(set,
                     QStringLiteral("Select * from ") + quoted(table) + QStringLiteral(" Where ") +
                         quoted(column) + QStringLiteral(" = :value"),
                     QStringLiteral(" and "), leaveOut);
    // Nothing picked compares with the empty text, never with null.
    set.SetParameter(QStringLiteral(":value"), value.isNull() ? QStringLiteral("") : value);
    set.Open();
}

// A scratch file as it was, to put back when an import fails after
// replacing it.
struct ScratchFile
{
    QString path;
    bool existed = false;
    QByteArray bytes;

    // The bytes are taken on construction, so the object must be made before the import first
    // writes to the path.
    explicit ScratchFile(const QString &at) : path(at)
    {
        QFile file(path);
        existed = file.exists() && file.open(QIODevice::ReadOnly);
        if (existed)
            bytes = file.readAll();
    }

    // A file that was not there before is removed again, so that no half of a failed import stays
    // behind.
    void restore() const
    {
        if (existed)
            WriteWholeFile(path, bytes);
        else
            QFile::remove(path);
    }
};

} // namespace

// The count of runs is taken when the dialog is built; BitBtn1Click hands it to the board to tell
// which runs came since.
TOpenTable::TOpenTable(QWidget *owner)
    : QDialog(owner), runFileDialog(RunFileDialog), runsAtShow_(RunsBegunOrStored())
{
    setObjectName(QStringLiteral("OpenTable"));
    buildLayout();

    connect(DataBaseModeRadioBtn, &QRadioButton::clicked, this, &TOpenTable::DataBaseModeRadioBtnClick);
    connect(FileModeRadioBtn, &QRadioButton::clicked, this, &TOpenTable::FileModeRadioBtnClick);
    // The value list is filled each time it drops down, so it follows the column chosen at that
    // moment.
    QuerySpanComboBox->onDropDown = [this] { QuerySpanComboBoxDropDown(); };
    connect(BrowseBitBtn, &QPushButton::clicked, this, &TOpenTable::BrowseBitBtnClick);
    connect(BrowseFileBitBtn, &QPushButton::clicked, this, &TOpenTable::BrowseFileBitBtnClick);
    // Either button closes the dialog once its handler has run, whatever it
    // did, but for an OK refused while a test owns the board's row.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        BitBtn2Click();
        // The base class's reject is called by name: this class's own would run BitBtn2Click a
        // second time.
        QDialog::reject();
    });
}

TOpenTable::~TOpenTable() = default;

void TOpenTable::buildLayout()
{
    setWindowTitle(QString::fromUtf8(Caption));
    // The hints give a title bar without a close button, so the operator leaves by the two buttons
    // or their keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(505, 433);
    move(220, 115);
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    dialogFont.setPixelSize(12);
    setFont(dialogFont);

    Panel1 = NamedChild<QWidget>(this, QStringLiteral("Panel1"));
    Panel1->setGeometry(2, 2, 408, 152);
    auto *frame = new QFrame(Panel1);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(0, 0, 408, 152);

    // The group box's caption of eleven blanks leaves the gap in its frame
    // that the database-mode button sits in.
    GroupBox3 = NamedChild<QGroupBox>(Panel1, QStringLiteral("GroupBox3"));
    GroupBox3->setTitle(QString(11, QLatin1Char(' ')));
    GroupBox3->setGeometry(16, 9, 369, 84);
    Label1 = NamedChild<QLabel>(GroupBox3, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("查询条件："));
    Label1->move(37, 24);
    QueryByComboBox = NamedChild<QComboBox>(GroupBox3, QStringLiteral("QueryByComboBox"));
    QueryByComboBox->setGeometry(101, 21, 231, 20);
    Label2 = NamedChild<QLabel>(GroupBox3, QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("查询范围："));
    Label2->move(37, 50);
    QuerySpanComboBox = new DropDownComboBox(GroupBox3);
    QuerySpanComboBox->setObjectName(QStringLiteral("QuerySpanComboBox"));
    QuerySpanComboBox->setGeometry(101, 47, 231, 20);

    DataBaseModeRadioBtn = NamedChild<QRadioButton>(Panel1, QStringLiteral("DataBaseModeRadioBtn"));
    DataBaseModeRadioBtn->setText(QStringLiteral("按数据库方式"));
    DataBaseModeRadioBtn->setGeometry(24, 8, 93, 17);
    // The button overlaps the top edge of GroupBox3, its sibling, and has to stay above it to be
    // seen and clicked.
    DataBaseModeRadioBtn->raise();
    FileModeRadioBtn = NamedChild<QRadioButton>(Panel1, QStringLiteral("FileModeRadioBtn"));
    FileModeRadioBtn->setText(QStringLiteral("按文件方式"));
    FileModeRadioBtn->setGeometry(24, 116, 80, 17);
    FileNameEdit = NamedChild<QLineEdit>(Panel1, QStringLiteral("FileNameEdit"));
    FileNameEdit->setGeometry(117, 115, 268, 20);
    BrowseFileBitBtn = NamedChild<QPushButton>(Panel1, QStringLiteral("BrowseFileBitBtn"));
    BrowseFileBitBtn->setText(QStringLiteral("..."));
    // The button lies inside the right end of FileNameEdit, which spans 117 to 385; being made
    // later, it is drawn on top.
    BrowseFileBitBtn->setGeometry(367, 117, 17, 17);
    QFont browseFont(QStringLiteral("Arial Black"));
    browseFont.setPixelSize(9);
    BrowseFileBitBtn->setFont(browseFont);

    // The three buttons share column and size and differ only in name, text and top.
    auto button = [this](const char *name, const char *text, int top) {
        auto *made = NamedChild<QPushButton>(this, QString::fromLatin1(name));
        made->setText(QString::fromUtf8(text));
        made->setGeometry(424, top, 75, 25);
        made->setCursor(Qt::PointingHandCursor);
        return made;
    };
    BitBtn1 = button("BitBtn1", "确定", 14);
    BitBtn2 = button("BitBtn2", "取消", 42);
    BrowseBitBtn = button("BrowseBitBtn", "浏览", 81);

    BrowseDBGrid = NamedChild<DbGrid>(this, QStringLiteral("BrowseDBGrid"));
    BrowseDBGrid->setGeometry(1, 157, 504, 276);
    BrowseDBGrid->SetColor(QColor(128, 128, 128));

    // Enter presses "确定" only; Esc runs the cancel (reject below).
    for (QPushButton *each : findChildren<QPushButton *>())
        each->setAutoDefault(false);
    BitBtn1->setDefault(true);

    // Each call puts its second widget right after its first, so the calls form one chain and must
    // keep this order.
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BrowseDBGrid);
    setTabOrder(BrowseDBGrid, BrowseBitBtn);
    setTabOrder(BrowseBitBtn, DataBaseModeRadioBtn);
    setTabOrder(DataBaseModeRadioBtn, QueryByComboBox);
    setTabOrder(QueryByComboBox, QuerySpanComboBox);
    setTabOrder(QuerySpanComboBox, FileModeRadioBtn);
    setTabOrder(FileModeRadioBtn, FileNameEdit);
    setTabOrder(FileNameEdit, BrowseFileBitBtn);
}

void TOpenTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reset the operator's choices.
    if (!event->spontaneous())
        FormShow();
}

// For a test type without a table the query is left as it is, which is why callers ask Active()
// before they use it.
void TOpenTable::openWholeTable()
{
    const QString table = TestTypeTable(currentTestType());
    if (table.isEmpty())
        return;
    RecordSet *query = MainDataModule->SubADOQuery;
    query->Close();
    query->SetConnection(MainDataModule->MainADOConnection);
    setSQLLeavingOut(*query, QStringLiteral("select * from ") + quoted(table), QStringLiteral(" where "),
                     setUpRowToLeaveOut());
    query->Open();
}

void TOpenTable::FormShow()
{
    try {
        openWholeTable();
        RecordSet *query = MainDataModule->SubADOQuery;
        QueryByComboBox->clear();
        // Every column but Num and the two byte columns at the end.
        if (query->Active()) {
            // With 16 fields the index runs from 1 to 13, leaving out 0, 14 and 15.
            for (int c = 1; c < query->FieldCount() - 2; ++c)
                QueryByComboBox->addItem(query->Fields(c).FieldName());
        }
        QueryByComboBox->setCurrentIndex(0);
        DataBaseModeRadioBtn->setChecked(true);
        // setChecked does not emit clicked, so the handler is called here to enable the database
        // controls and disable the file ones.
        DataBaseModeRadioBtnClick();
        FileModeRadioBtn->setChecked(false);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

// Exactly one of the two groups is enabled at a time; the radio buttons themselves stay usable so
// the operator can switch back.
void TOpenTable::applyMode(bool database)
{
    QueryByComboBox->setEnabled(database);
    QuerySpanComboBox->setEnabled(database);
    BrowseBitBtn->setEnabled(database);
    FileNameEdit->setEnabled(!database);
    BrowseFileBitBtn->setEnabled(!database);
}

void TOpenTable::DataBaseModeRadioBtnClick()
{
    applyMode(true);
}

void TOpenTable::FileModeRadioBtnClick()
{
    applyMode(false);
}

void TOpenTable::QuerySpanComboBoxDropDown()
{
    try {
        // The grid lets go first, so the walk below moves no grid cursor.
        MainDataModule->SubDataSource->SetDataSet(nullptr);
        // A preview may have left the query narrowed to one value; reopening the whole table makes
        // the list offer the values of all rows again, except the set-up row.
        openWholeTable();
        // Cleared before the test for rows, so an empty table leaves an empty list and not the
        // values of another column.
        QuerySpanComboBox->clear();
        RecordSet *query = MainDataModule->SubADOQuery;
        if (!query->Active() || query->IsEmpty())
            return;
        const QString name = QueryByComboBox->currentText();
        const int column = query->FieldNames().indexOf(name);
        if (column < 0)
            throw RecordSetError(QStringLiteral("No column '%1'").arg(name));
        // Each text once, where it first occurs; null reads as the empty text.
        QSet<QString> listed;
        // The set answers whether a text was seen, the list keeps the order: A, B, A gives A, B.
        QStringList values;
        for (int row = 0; row < query->RecordCount(); ++row) {
            const QString text = query->CellText(row, column);
            if (!listed.contains(text)) {
                listed.insert(text);
                values << text;
            }
        }
        QuerySpanComboBox->addItems(values);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void TOpenTable::BrowseBitBtnClick()
{
    const int32_t code = currentTestType();
    const QString table = TestTypeTable(code);
    if (table.isEmpty())
        return;
    try {
        RecordSet *query = MainDataModule->SubADOQuery;
        // The set-up row is left out by the statement here, since a preview must not delete it as
        // OK does.
        openOnValue(*query, table, QueryByComboBox->currentText(), QuerySpanComboBox->currentText(),
                    setUpRowToLeaveOut());
        // The grid is attached once the set is open, and laid out after that because the layout
        // works on the columns the set brought.
        MainDataModule->SubDataSource->SetDataSet(query);
        BrowseDBGrid->SetDataSource(MainDataModule->SubDataSource);
        const PreviewLayout &layout = previewLayouts().at(code);
        LayOutGridColumns(*BrowseDBGrid, layout.white, layout.shown, layout.hidden);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

// Returns whether the dialog may close, not whether records were opened: a failed opening or
// import has shown its message and still gives true. False comes only from the two checks on runs,
// before any set is touched.
bool TOpenTable::BitBtn1Click()
{
    // Nothing replaces the set a test runs or is being stored on. A run that
    // came while the dialog stood may have left its test waiting: it is asked
    // about as 打开 asks, and while it still waits the dialog stays.
    if (RefusedWhileRunOwnsRow(OpenRecordWhat))
        return false;
    if (TDataBoardFrame *board = DataBoardOf(currentTestType());
        board && !board->AskAboutRunsSince(runsAtShow_, true))
        return false;
    if (!DataBaseModeRadioBtn->isChecked()) {
        // The import reports its own failures in message boxes, so nothing is left to ask of it
        // here.
        if (FileModeRadioBtn->isChecked())
            ImportTestDataFile(FileNameEdit->text());
        return true;
    }
    const int32_t code = currentTestType();
    const QString table = TestTypeTable(code);
    if (table.isEmpty())
        return true;
    TDataBoardFrame *board = DataBoardOf(code);
    RecordSet *records = MainDataModule->testADOQuery;
    try {
        if (board) {
            // The batch replaces the board's set: what it holds pending is
            // posted first, then the blank row of the last set-up goes when
            // nobody used it, so the batch never lists it.
            records->Close();
            board->DropUntouchedSetUpRow();
        }
        // No row is left out in the statement, because a set-up row nobody used was dropped just
        // above.
        openOnValue(*records, table, QueryByComboBox->currentText(), QuerySpanComboBox->currentText());
        int32_t count = 0;
        if (records->IsEmpty()) {
            // An empty set would stand on no row: the board shows none, as
            // after deleting them all.
            records->Close();
        } else {
            // The number of the last row is the count, so a set of 7 rows gives 7; First then puts
            // the board on the first row.
            records->Last();
            count = records->RecNo();
            records->First();
        }
        if (board)
            board->nRecordCount = count;
    } catch (const RecordSetError &e) {
        // The set is closed now: the board must not show it again.
        if (board)
            board->nRecordCount = -1;
        ShowRecordSetError(e);
    }
    return true;
}

// Runs for the cancel button and for Esc alike. It closes only the preview's query; the board's
// set stays open and the flag tells the board that nothing new was chosen.
void TOpenTable::BitBtn2Click()
{
    MainDataModule->SubADOQuery->Close();
    if (TDataBoardFrame *board = DataBoardOf(currentTestType()))
        board->bOpenCancelled = true;
}

void TOpenTable::reject()
{
    // Esc is the cancel button.
    BitBtn2Click();
    QDialog::reject();
}

void TOpenTable::BrowseFileBitBtnClick()
{
    try {
        QFileDialog dialog(this, QStringLiteral("打开数据文本文件"), QString(), QStringLiteral("文本文件 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // An empty result means the file dialog was cancelled, and the name already typed then
        // stays.
        const QString chosen = runFileDialog(dialog);
        if (!chosen.isEmpty())
            FileNameEdit->setText(chosen);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("有错误！"), QStringLiteral("警告"));
    }
}

void TOpenTable::ImportTestDataFile(const QString &path)
{
    const int32_t code = currentTestType();
    try {
        // isFile is false for a missing path and for a folder, so both end in the same message as
        // an empty name.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            MessageBox(QStringLiteral("文件名为空！"), QStringLiteral("错误"));
            return;
        }
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly)) {
            MessageBox(QStringLiteral("读文件时出现错误"), QStringLiteral("错误"));
            return;
        }
        const QByteArray bytes = input.readAll();
        // readAll returns what it got even after an error, so a cut-off file shows only in
        // error(). It is asked before close, which may reset it.
        const bool readWhole = input.error() == QFileDevice::NoError;
        input.close();
        if (!readWhole) {
            MessageBox(QStringLiteral("读文件时出现错误"), QStringLiteral("错误"));
            return;
        }

        // The whole file is checked before anything changes.
        const QString table = TestTypeTable(code);
        // An unknown table gives no columns and so ends in the mismatch message below. Otherwise
        // the parser gets the columns without the first and the last three: of 16 columns, those
        // at 1 to 12.
        const QStringList columns = table.isEmpty() ? QStringList() : tableColumns(table);
        std::optional<TestDataFile> file;
        if (columns.size() >= 4)
            file = ParseTestDataFile(bytes, code, columns.mid(1, columns.size() - 4), nullptr);
        if (!file) {
            MessageBox(QStringLiteral("试验数据文件不匹配!"), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        // Whatever this throws has already been undone there; the handler below only tells the
        // operator.
        importParsed(*file, table);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("有错误！"), QStringLiteral("警告"));
    }
}

void TOpenTable::importParsed(const TestDataFile &file, const QString &table)
{
    const int32_t code = currentTestType();
    TDataBoardFrame *board = DataBoardOf(code);
    DbConnection *connection = MainDataModule->MainADOConnection;
    RecordSet *records = MainDataModule->testADOQuery;

    // These are bare pointers into the vectors of the parsed file, valid while that file lives.
    // The bytes made from them go unchanged into both the scratch file and the row.
    const CurveColumns curve{file.load.data(),   file.defor.data(),  file.stroke.data(),
                             file.stress.data(), file.strain.data(), file.time.data()};
    const QByteArray curveBytes = CurveFileBytes(curve, file.PointCount());
    // Both copies are taken before the transaction begins, thus before either file can be
    // replaced.
    const ScratchFile oldCurve(CurveFilePath());
    const ScratchFile oldResults(ResultsFilePath());
    const QString unfinished = QStringLiteral("Select * from ") + quoted(table) + QStringLiteral(" Where ") +
                               quoted(StateColumn) + QStringLiteral(" = '未更新'");

    // The row, its state change and the rows already waiting stand or fall
    // together; so do the scratch files.
    connection->Execute(QStringLiteral("BEGIN IMMEDIATE"));
    int32_t count = -1;
    try {
        records->Close();
        records->SetConnection(connection);
        records->SetSQL(unfinished);
        records->Open();
        records->Append();
        records->FieldByName(QStringLiteral("Num")).SetAsString(SpecimenIdentifierStem(clock()));
        // Field 0 is Num, set above, so value 0 goes into field 1. This matches the column list
        // given to the parser, which also starts at position 1.
        for (int i = 0; i < file.values.size(); ++i)
            records->Fields(i + 1).SetAsString(file.values.at(i));
        records->FieldByName(StateColumn).SetAsString(QStringLiteral("未更新"));
        if (!WriteCurveFile(CurveFilePath(), curveBytes))
            throw RecordSetError(QStringLiteral("Cannot write ") + CurveFilePath());
        records->FieldByName(QStringLiteral("curve")).SetAsBytes(curveBytes);
        if (!WriteWholeFile(ResultsFilePath(), file.analysis))
            throw RecordSetError(QStringLiteral("Cannot write ") + ResultsFilePath());
        records->FieldByName(QStringLiteral("analysis")).SetAsBytes(file.analysis);
        records->Post();

        // Opening the statement again collects the new row together with rows that were still
        // waiting in the same state.
        records->Close();
        records->SetSQL(unfinished);
        records->Open();
        records->First();
        // The loop calls no Post and leaves storing each edit to Next. The set is not reopened
        // afterwards: its statement asks for the old state and would no longer find these rows.
        while (!records->Eof()) {
            records->Edit();
            records->FieldByName(StateColumn).SetAsString(ImportedState);
            records->Next();
        }
        // Read at the end of the walk, before First moves the cursor away.
        count = records->RecNo();
        records->First();
        // COMMIT stands inside the try, so a failure of the commit itself also restores the files.
        connection->Execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &) {
        // The unposted edit is dropped and the set closed before the rollback. An error of the set
        // is swallowed here so that rollback and file restoring still run.
        try {
            records->Cancel();
            records->Close();
        } catch (const RecordSetError &) {
        }
        connection->RollBack();
        oldCurve.restore();
        oldResults.restore();
        if (board)
            board->nRecordCount = -1;
        // Passed on to ImportTestDataFile, which shows the message.
        throw;
    }
    // The record in memory changes only after the commit, so a failed import leaves the values it
    // held.
    if (AnalysisResult)
        SetAnalysisResultBytes(*AnalysisResult, file.analysis);
    if (board)
        board->nRecordCount = count;
}
