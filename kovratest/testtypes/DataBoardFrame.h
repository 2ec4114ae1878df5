#pragma once
// The frame every data board of a test type is built on: the 278 x 516
// borderless window with its title strip, tool bar, record position and
// specimen panel; the members through which the specimen dialogs hand their
// results back; and the common handlers (set-up, quick new, new, open, save,
// show, status, delete, paging, keys, blinking, reports). A board adds its
// panel and fills the variation points; the constants in which boards differ
// are the test-type table's and DataBoardConstants'.
//
// A board is found by its test-type code; each frame registers itself under
// its code while it lives. Everything here runs on the GUI thread: the
// private message pair is posted to the board (QEvent types of the same
// numbers), never sent.

#include "common/FileDialogRunner.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/testtypes/DataBoardConstants.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataSource;
struct PanelRow;
class QColor;
class DbComboBox;
class DbEdit;
class ImageControl;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTimer;
class QToolButton;
class RecordField;
class RecordSet;
class TitleStripDrag;
struct TypedResultSlot;

class TDataBoardFrame : public QWidget
{
    Q_OBJECT
public:
    // A cell of a row: its text, or the bytes of a blob. Held from a row
    // being edited, a cell the edit had not changed is not read: `unchanged`.
    struct StoredCell
    {
        bool null = true;
        QString text;
        QByteArray bytes;
        bool unchanged = false;
    };
    // A field of the current row as a cell (a blob as its bytes alone), and a
    // cell written back into it.
    static StoredCell CellOf(const RecordField &field);
    static void PutCell(const RecordField &field, const StoredCell &cell);
    // The cells of the current row a write is about to change, as they were:
    // a refused write puts them back (the latest first) and keeps the rest of
    // the row's pending edit; a cell the edit had not changed goes back to
    // what the table holds.
    using HeldCells = std::vector<std::pair<RecordField, StoredCell>>;
    static RecordField Hold(HeldCells &held, const RecordField &field);
    static void PutBack(const HeldCells &held);
    // The area and lengths a row's inputs give, which its curve's stress and
    // strain are derived on; none where no input of the board gives one.
    struct SpecimenSizes
    {
        std::optional<float> so, lo, le;
        // Within a rounding of their texts: an area typed as 78.54 is the
        // 78.5398 that Enter on its diameter computes.
        bool operator==(const SpecimenSizes &other) const;
        bool sameLengths(const SpecimenSizes &other) const;
    };
    // The text of a row's cell by its column; empty where the row has none.
    using RowCells = std::function<QString(const QString &column)>;
    // code must be one of the test-type table; the frame becomes the board of
    // that code until it is destroyed (a later frame of the same code takes
    // over, as tests do).
    explicit TDataBoardFrame(int32_t testType, QWidget *parent = nullptr);
    ~TDataBoardFrame() override;

    int32_t TestType() const { return testType_; }
    const DataBoardConstants &Constants() const { return constants_; }
    QString TableName() const;

    // ---- Components
    ImageControl *TitleImage;
    QLabel *FrontDataBaseTitleLabel;
    QFrame *Panel4;
    QToolButton *QuitSpeedBtn;
    QFrame *ToolBar1;
    QToolButton *QuickNewToolButton, *OpenToolButton, *ExportToolBtn, *SaveToolButton, *SaveAsToolButton,
        *DeleteToolButton, *ToolButton1, *PrintToolButton, *BrowseToolButton;
    QMenu *NewPopupMenu;
    QAction *NewSubMenu;
    QMenu *PrintPopupMenu;
    QAction *Office1;
    QLabel *Label1;
    QLabel *RecNoPanel;
    QToolButton *FindFirstSpeedBtn, *FindPriorSpeedBtn, *FindNextSpeedBtn, *FindLastSpeedBtn;
    QFrame *Panel1; // the board's own labels and data-aware controls
    QTimer *TipTimer;
    // The board's date picker (short date, not data-aware); set by the board.
    QDateEdit *DatePicker = nullptr;

    // ---- Members the dialogs write
    // Rows of the record set as the board counts them.
    int32_t nRecordCount = 0;
    // The open dialog was cancelled: no re-display after it.
    bool bOpenCancelled = false;
    // The range of the next batch of specimen rows; never saved.
    int32_t nBatchFrom = 0;
    int32_t nBatchTo = 0;
    QString strBatchPrefix;
    QString strBatchSuffix;
    // Running number after the clock in Num; 0 at the end of every show.
    int32_t nQuickNewCounter = 0;
    // What quick new writes into each new row, one per CarriedColumns() entry.
    std::vector<QString> strCarriedValues;

    // ---- Handlers
    // The commands that move the record set, replace or close it, delete a
    // row or fill the sample buffers (quick new, new, open, save, the two
    // deletes, paging) are refused at their entry while a test runs or its
    // end stores it; the end runs the save and the move beneath them.
    // The carried values' first texts (the table's, for boards that list them there).
    virtual void FormCreate();
    void FormShow();
    void FormActivate();
    // The captions that name the force unit, by the unit now in force (a new
    // load sensor while the board is up).
    virtual void ShowUnitCaptions() { CaptionsAtShow(); }
    void FormClose();
    void FormKeyDown(int key);
    // Where F5 and F6 go: the control panel of the machine type; a board of
    // a machine with displacement always sends them to that panel.
    virtual BoardKeyAction KeyAction(int key) const;
    void TipTimerTimer();
    void QuitSpeedBtnClick();
    void QuickNewToolButtonClick();
    // "新建试样数据记录": detach the bound controls, run the new-specimen
    // dialog modally with this board as owner, free it whatever its result,
    // re-display only when the dialog committed rows and opened them, attach
    // the controls again.
    void NewSubMenuClick();
    // "打开历史数据记录": the same round for the open dialog; clears
    // bOpenCancelled first, and re-displays only when rows were opened and
    // the dialog was not cancelled. A dialog that left the set closed (it
    // found no row) leaves the board showing none, as deleting them all does.
    void OpenToolButtonClick();
    // 确定 of the new or the open dialog, shown when `runsAtShow` runs had
    // begun or been stored: a run since may have left its test waiting, and
    // what the command asked before the dialog opened is asked again (never
    // inside a commit). False, the dialog staying with what it holds: the
    // test still waits, the question was closed, or a run began during it.
    bool AskAboutRunsSince(quint64 runsAtShow, bool opening);
    virtual void ExportToolBtnClick();
    // The save button: refused while a test runs or its end stores it.
    void SaveToolButtonClick();
    // The save itself, as the end of a test, the questions about a waiting
    // test and the main window's commands run it.
    void SaveShownRow();
    // A board's save runs (its error box may be open): nothing starts another.
    static bool SaveUnderWay();
    // "数据另存为文本文件": the current row, the curve in memory and the
    // results record into the exported test-data file of this test type.
    virtual void SaveAsToolButtonClick();
    void DeleteToolButtonClick();
    void ToolButton1Click();
    void PrintToolButtonClick();
    void Office1Click();
    void BrowseToolButtonClick();
    // The four paging buttons, refused while a test runs or its end stores it.
    void FindFirstSpeedBtnClick();
    void FindPriorSpeedBtnClick();
    void FindNextSpeedBtnClick();
    void FindLastSpeedBtnClick();
    // The moves themselves, as the end of a test (the next specimen) and the
    // main window's paging run them.
    void PageToNext();
    void PageToPrior();
    // The handlers of the private pair.
    void ShowRecord();
    void UpdateStatus();
    int WMNCHitTest(const QPoint &screenPoint) const;

    // ---- Frame procedures
    void PostShowRecord();
    void PostUpdateStatus();
    void ClearCurveSeries();
    void HidePointLabels();
    void ZeroCurveArrays();
    // Panel 1 of the status bar: what the show of the row writes there
    // (SpecimenText); nothing on a board without one.
    void ShowSpecimenText();
    // The same again after the main window cleared panel 1, where the board
    // of the current type shows a row; nothing without one.
    void ShowSpecimenTextOfShownRow();
    // A specimen text: caption, value ("###0.#"), unit.
    static QString SpecimenTextOf(const char *caption, float value, const char *unit);
    // A waiting test is asked about before the board leaves its row: false
    // when the answer was yes and the save could not store it (the test
    // stays waiting and the board on its row). What the operator typed is
    // taken into the row first, whatever is waiting.
    bool AskSaveBeforeMove();
    // The answer no: the waiting test is given up whole. The row holds what
    // it would hold had the operator typed the same inputs on the stored row
    // with no test waiting: what a test writes goes back to what the table
    // holds, then each input the operator typed and has not stored is typed
    // again, its handlers computing from it; the board shows the row so. A
    // wait a size input began drops that size change: every size input
    // (SizeInputs) goes back as stored and is not typed again.
    void DropWaitingTest();
    // A column set into the row by the operator's choice other than typing
    // in an edit (a control program, the Su calculator): the answer no keeps
    // its text as it keeps what was typed. A column a test writes is the
    // test's and goes back instead. One the board stores at once when no
    // test waits (a stage reading taken) is stored so at the answer no, with
    // what it computes and the results record.
    void NoteSetByOperator(const QString &column, bool storedAtOnce = false);
    // The results record in memory into the row's `analysis`, within a write
    // (WriteRow, PostRow): the row's record then agrees with its columns.
    static void WriteResultsRecord();
    // What the operator typed into a control not yet left goes into the row
    // as leaving the control would put it (before the row is handed on,
    // left or unbound). False when the end of the program closed a refusal
    // box of it: nothing that was to follow it acts. A typed text that is no
    // number is said and its typing put back: a way out of the row goes on
    // (the row is as before the typing); a caller that passes refusalStops
    // (a start, which would run over the text put back) is told false.
    bool takeTypedValues(bool refusalStops = false);
    // Series1 to Series4 from points 0 .. count - 1 of the curve arrays;
    // Series3 in the plane the curve board draws the row in.
    void PlotCurve(int32_t count);
    // The four-column curve file the operator picks ("数据量：N", the header
    // 试验力 变形 位移 时间, N rows) in place of the curve in memory, pending a
    // save, then the automatic analysis. The boards that import rather than
    // restore the previous test run it from their ExportToolBtnClick.
    void ImportFourColumnCurve();
    // A curve new in memory (an import, a restore) waits and is analysed as
    // a new test's: its results start empty but for what its run measured
    // (an import's: nothing), the row's inputs stay.
    void analyseNewCurve(bool renewPreviousTest, const RunMeasurements &measured = {});
    // Every axis of the curve board back to full scale, then the time
    // windows fitted to the curve's `count` samples, as the show of a stored
    // record leaves them: an imported curve is never cut to the windows the
    // last test grew to, nor lost on a whole time axis under 坐标自适应.
    void ShowWholeCurve(int32_t count);
    // Under 坐标自适应, the time windows from 0 to the last of the `count`
    // samples in memory, as a test's fit leaves them at its end.
    void FitTimeWindowsToCurve(int32_t count);
    // The steps every curve import takes before it touches the curve: refused
    // while a test runs (`what` names it), the operator's yes, the file picked
    // and read whole. Nothing when any step stops it (each says why).
    std::optional<QByteArray> ReadCurveTextToImport(const QString &what);
    // The header of the four-column file, white space matching any run.
    static const QString FourColumnHeader;
    // A crosshead speed preset on the control panel: the speed edit takes the
    // text (empty: it keeps its own) and is applied as Enter there applies it.
    // Never while a test runs.
    static void PresetCrossheadSpeed(const QString &text);
    // The gauge length the shown row's inputs give, as the show reads it (0
    // where they give none); none while no row is shown or it cannot be read.
    std::optional<float> ShownRowGaugeLength() const;
    // From a run's start to the end of its storing, the numeric inputs of a
    // board's row that the start took or the run writes take no typing:
    // read-only, showing the row's values, their Enter doing nothing. Those
    // measured after fracture and those no result reads stay the operator's.
    // Every board at once (HoldRowInputsForRun).
    static void HoldRunInputs(bool held);
    // The board's data-aware controls (those of Panel1) to MainDataSource, or
    // let go of it (the test-type switches' teardown).
    void BindControls();
    void UnbindControls();
    // The row the last set-up's quick new made, while it still holds what the
    // set-up left in it (nobody typed into it, tested or saved it; what is
    // typed into it and not yet stored counts); 0 when there is none such.
    qint64 UntouchedSetUpRow() const;
    // That row is deleted, and the set-up's row forgotten either way. At the
    // next set-up, the open dialog's OK, a switch and quit.
    void DropUntouchedSetUpRow();

    // ---- Links, replaceable by tests
    // How the dialogs run (tests drive them without a modal loop).
    static std::function<int(QDialog &)> RunModal;
    // The clock of quick new's key and date.
    static std::function<QDateTime()> Clock;
    // The main window: its lock of the boards, its mode (0 test, 1 analysis)
    // and its status-bar panels.
    static std::function<bool()> BoardsLocked;
    static std::function<int32_t()> BoardMode;
    static std::function<void(int panel, const QString &text)> SetMainStatus;
    // The main window's caption label (FrontMainLabel).
    static std::function<void(const QString &text)> SetMainCaption;
    // The main window's quit goes ahead: its questions were asked, none comes any more.
    static std::function<bool()> MainClosing;
    // The program has ended (a signal's way out ran to its end): what a box
    // or a dialog returns after it is no answer, and nothing acts on it.
    static std::function<bool()> MainEnded;
    static bool ProgramEnded() { return MainEnded && MainEnded(); }
    // The office report, a neighbour not always there.
    static std::function<void()> ShowPrintReportTemplet;
    // The save dialog of the text export and the open dialog of the curve
    // import (tests answer them).
    static FileDialogRunner RunSaveDialog;
    static FileDialogRunner RunOpenDialog;

    // Aqua while the control has the focus, the window colour after; the
    // blinking repaints over it.
    static void InstallFocusColours(QWidget *control);

    // The data-aware edit DBEdit1_<number> of Panel1, or null.
    DbEdit *Edit(int number) const;

signals:
    // A shown record was loaded (tests and benchmarks wait for it).
    void RecordShown();

protected:
    // ---- The boards' numeric inputs
    // A numeric input: the key filter (one sign, one point, Enter passes);
    // changed runs on every change of the text, typed after the operator's
    // typing, entered on Enter (the typed text in the row first) and when
    // the input is taken without Enter (left, or taken by a way out), once
    // per typed text. A text that is no number ends the handler with the
    // conversion error shown (the focus back in the field),
    // or silently while a row is being loaded; still no number when the
    // input is taken, it goes back to what it held before the typing, and
    // the cells and results its handlers changed since go back with it.
    void numeric(int number, std::function<void()> changed = {}, std::function<void()> entered = {},
                 std::function<void()> typed = {});
    void numeric(DbEdit *edit, std::function<void()> changed = {}, std::function<void()> entered = {},
                 std::function<void()> typed = {});
    // Enter in the numeric input DBEdit1_<number>, as the operator's key
    // gives it: a control that itself changes what that input computes from
    // (a list that gives an area) is taken where the inputs meet.
    void EnterIn(int number);
    // What the operator typed into the numeric input and has not had taken
    // goes back, as a text that is no number goes: the row's cell, the edit
    // and what the answer no would type again, as before the typing. False
    // when nothing typed into the shown row is pending there.
    bool PutBackTyping(const DbEdit *edit);
    void SetTextColour(int number, const QColor &colour);
    // An edit's text as a number, empty text 0 (throws EConvertError).
    float EditValue(int number) const;
    // A column of the current row as a number; empty text 0 unless strict.
    static float RowValue(const char *column, bool strict = false);
    // A column of the current row as an input of the row goes into the
    // results record: a text that is empty or no number counts as `empty`,
    // so nothing of the row shown before stays in its place.
    static float RowInput(const QString &column, float empty = 0);
    static float RowInput(const char *column, float empty = 0)
    {
        return RowInput(QString::fromUtf8(column), empty);
    }
    // The row can take a write: a record set open with a current row.
    static bool RowWritable();
    // Writes into the current row, kept in edit mode (PostRow: stored now),
    // as WaitingTest::WriteRow does; a database error is shown (false), a
    // text that is no number goes on to the caller.
    static bool WriteRow(const std::function<void()> &write);
    static bool PostRow(const std::function<void()> &write);
    // "(kN):" above 5 kN of capacity, else "(N):".
    static QString ForceCaption(const char *symbol);
    static void EnableForAllowModify(std::initializer_list<DbEdit *> edits);
    // Runs an action of the operator's: a text that is no number or a
    // database error ends it, reported.
    static void RunReported(const std::function<void()> &action);
    // fSo by the area settings into the row's `面积` (the area edit) and the
    // status bar.
    void ShowAreaText(int areaEdit);

    // ---- The result columns a board mirrors
    // How a result column's text gives its slot: as it stands, or newtons
    // into the force unit (NewtonFactor).
    enum class ResultUnit { AsShown, Newtons };
    // A result column (DBEdit1_<number>) the board's handlers keep `slot`
    // equal to, read as they read it: its number (empty 0) in `unit`, while
    // `when` holds (none: always). A row shown without a results record of
    // its own, or one whose results are typed, takes each such column back
    // into the record the show loads, so what was typed there stays what its
    // results compute from.
    void MirrorsResult(int number, float ANALYSISRESULT::*slot, ResultUnit unit = ResultUnit::AsShown,
                       std::function<bool()> when = {});

    // The board's panel as one column of rows (BoardPanel), its date picker
    // the frame's, every edit coloured while it has the focus.
    void LayOutPanelRows(const std::vector<PanelRow> &rows, int pitch);

    // ---- Variation points
    // The re-display after the open dialog opened rows: the show and the
    // status posted, paging enabled.
    virtual void ShowRecordSetAfterDialog();
    // After the open dialog, whatever it did (the board's inputs again).
    virtual void RefreshInputsAfterOpen() { RecordSetChanged(); }
    // The columns of strCarriedValues, in order (the table's by default).
    virtual std::vector<QString> CarriedColumns() const;
    // What quick new writes into carried column i.
    virtual QString QuickNewCarriedValue(size_t i) const;
    // Columns quick new writes into the row it appends, beside the key, date and state.
    virtual std::vector<std::pair<QString, QString>> AppendedColumns() const { return {}; }
    // Quick new's first step, before the row is appended.
    virtual void QuickNewStarting() {}
    // After the new-specimen dialog.
    virtual void NewDone() { RecordSetChanged(); }
    // Every value of the results record the board's inputs feed, and what
    // the record computes from them, from the current row (RowInput: a cell
    // that is empty or no number counts as empty); by default the table's
    // inputs. Every way a row is shown or made reads its inputs through it.
    virtual void ReadSpecimenInputs();
    // The sizes ReadSpecimenInputs takes from a row, read from its cells
    // alone: nothing is written (the results record, the status bar, the
    // row), also while a test runs. By default the table's inputs of fSo,
    // fLo and fLe.
    virtual SpecimenSizes RowSizes(const RowCells &cells) const;
    // The inputs the cells RowSizes reads are computed from (the shape and
    // the dimensions an area comes from); none by default.
    virtual std::vector<QString> SizeSources() const { return {}; }
    // Every input whose Enter or pick can change the row's sizes: the
    // columns RowSizes reads and their sources.
    std::vector<QString> SizeInputs() const;
    // Those of the current row, and those of the row as the table stores it.
    SpecimenSizes ShownRowSizes() const;
    SpecimenSizes StoredRowSizes(const std::map<QString, StoredCell> &stored) const;
    // Each size given into the results record.
    static void StoreSizes(const SpecimenSizes &sizes);
    // A cell as an input's value: empty or no number counts as `empty`.
    static float CellValue(const RowCells &cells, const char *column, float empty = 0);
    // The area, gauge length and extensometer gauge length of `面积`,
    // `原始标距` and `引伸计标距` (empty or no number: the extensometer's).
    static SpecimenSizes AreaAndGaugeLengths(const RowCells &cells);
    // Every value an input of some board gives (the area and gauge length
    // among them) is none (0) until the row's inputs give it; then
    // ReadSpecimenInputs. Every way to a row reads through it.
    void ReadRowInputs();
    // A shown row's inputs: the date, then the specimen inputs.
    virtual void ReadShownInputs();
    // The specimen inputs of a shown row (ReadRowInputs) and the specimen
    // text they give.
    void ReadShownSpecimen();
    // The inputs of a row quick new or the new-specimen dialog made; the
    // default reads them as a shown row's.
    virtual void ReadNewRowInputs() { ReadShownInputs(); }
    // The inputs of a row the show loads after its results record; the
    // default reads them as a shown row's.
    virtual void ReadLoadedInputs() { ReadShownInputs(); }
    // Every input of the current row the analysis reads, for a test carried
    // into it: those of a new row, the lengths and area after fracture where
    // the table has them (an empty length after fracture keeps the one the
    // curve gave while the settings take it from the curve).
    virtual void ReadCarriedInputs();
    // Whether blink input i (of the board's table row) is watched now.
    virtual bool BlinkWatched(size_t) const { return true; }
    // After the record set or the row changed (shape layout, fonts); after
    // quick new (the remembered shape first).
    virtual void RecordSetChanged() {}
    virtual void QuickNewDone() { RecordSetChanged(); }
    // After paging moved to another row (its pair posted).
    virtual void RowMoved() { RecordSetChanged(); }
    // The last step of every show (presets on the control panel).
    virtual void ShowDone() {}
    // Captions at show; the board's own activation steps.
    // The defaults set the table's force captions and enable its typed results.
    virtual void CaptionsAtShow();
    virtual void ActivateBoard();
    // The status refresh with a record set open, after the title and before
    // the position text.
    virtual void StatusOfOpenSet() {}
    // What the show of the row writes into panel 1 of the status bar: the
    // table's specimen caption with its slot's value and unit; none where the
    // table names none.
    virtual std::optional<QString> SpecimenText() const;

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

    static RecordSet *Query();
    static DataSource *Source();
    // No record set open: "请先打开试样数据集!" shown, true.
    static bool NoRecordSetShown();
    void EnableNavigation(bool first, bool prior, bool next, bool last);
    // The cells the table holds for the current row, by column (none for a
    // row not stored). Throws RecordSetError.
    std::map<QString, StoredCell> StoredCells() const;
    // The curve of the current row and its results record into memory.
    void LoadStoredCurve();
    // False when the row holds no results record of ours.
    bool LoadStoredResults();
    void ReadDateFromRow();
    // The same, a text that is no date leaving the picker as it is.
    void ReadDateQuietly();
    void ClearStep();
    // The board's sizes of the row into the results record, the area line
    // following.
    void ReadAreaAndGaugeLengths();
    // The table's force captions by the load sensor's capacity.
    void ApplyForceCaptions();
    // Export and restore work on the arrays the sampling tick fills: refused while a test runs.
    bool refusedWhileTesting(const QString &what);
    // A yes to the question; a box that the end of the program closed is no yes.
    static bool Confirmed(const QString &text, const QString &caption = QStringLiteral("提示"),
                          MsgIcon icon = MsgIcon::None);

    // ---- Boards whose panel is the table's list
    // The panel as a list: each control of the table's row (or of `order`,
    // names of that row) under the one before, its caption to the left, the
    // date picker `dateName` at row `dateRow` (0-based).
    void LayOutPanel(const std::vector<const char *> &order, int dateRow, const char *dateName);
    // The factor of a column held in newtons: 0.001 above 5 kN of capacity.
    static double NewtonFactor();

private:
    // A move of the record set by the board itself: the board takes the row
    // the set stands on when the outermost one ends.
    class OwnMove;
    void buildSkeleton();
    // The row the set stands on: its key, or its number where rows have none;
    // 0 with no row.
    static qint64 rowIdentity();
    void takeRow();
    void watchRecordSet();
    // Any other move of the record set (the browse grid, its batch copy, the
    // office outputs): afterwards the whole board is brought to the row the
    // set stands on, as a navigation brings it.
    bool followsRecordSet() const;
    void recordSetMoved();
    void followRecordSet();
    bool backToShownRow();
    // After a delete: a waiting test whose row went is dropped.
    void settleWaitingTestAfterDelete();
    // A yes to a question about the shown row and its set, raised while no
    // test ran: at the answer no test runs or is being stored (else said so),
    // none began or was stored while it stood, and the set still stands on
    // the row asked about.
    bool confirmedOnShownRow(const QString &text);
    void rememberSetUpRow();
    void showMovedRow();
    // Before quick new, new and open leave the row or replace the set: a
    // waiting test that has a row is asked about there (false: refused).
    bool askBeforeLeavingRow();
    // Before open replaces the set: a waiting test without a row is asked
    // about; yes has no row to store it in and opens nothing, no drops it.
    bool askAboutTestWithoutRow();
    // After a dialog of new or open: true, with the set bound back, when the
    // end of the program closed it; nothing of the command follows then.
    bool dialogEndedProgram();
    // A waiting test carried into the row quick new or new made for it: the
    // row's inputs read into it, its curve's stress and strain taken on them,
    // its results as the automatic analysis of the curve on that row gives
    // them, written into the row, pending with the test (WaitingTestCarry.cpp).
    void completeCarriedTest();
    // Stress and strain of the curve in memory as a test on the shown row
    // records them, from the row's So and Lo (0 where its inputs give none);
    // the other channels stay. False with no row shown, when nothing changes.
    // (WaitingTestRestore.cpp)
    bool deriveCurveOnRow(int32_t count);
    // The shown row's stored curve (its `curve` column, its own count) with
    // the stress and strain of the sizes in the results record: the other
    // channels as the row holds them. Empty when the row holds no curve.
    // Where the `count` samples of the buffers still hold it, with the
    // stress and strain derived there. (WaitingTestRestore.cpp)
    QByteArray rowCurveOnSizes(int32_t count) const;
    // A new curve waiting on the shown row: what only a test writes (the
    // cupping value, a spring evaluation's measured values, judgements and
    // stiffnesses, the wood test's start and end times) is the test's
    // before, emptied pending with the wait.
    // (WaitingTestRestore.cpp)
    void emptyTestEndColumns();
    // The board's controls bound to `set` (none: let go) again. The texts they
    // show then are the row's, not the operator's: they change nothing in the
    // results record, which may hold the test's own values.
    void rebindSource(RecordSet *set);
    // The table's cells of the shown row (`stored`) put back in `columns`.
    void restoreStoredResults(const std::map<QString, StoredCell> &stored,
                              const std::vector<QString> &columns);
    // What the operator put into a column of the row and has not stored.
    struct TypedText
    {
        QString column;
        QString text;
        bool storedAtOnce = false; // see NoteSetByOperator
    };
    // Each text the operator typed into the row, in the order typed, into
    // the row again with its input's handlers run quietly.
    void reenterInputs(const std::vector<TypedText> &typed);
    // An input of the shown row was taken (Enter, or a take without it);
    // `before` are the row's sizes before its typing. Where the row's inputs
    // now give other sizes, the results record takes them, the curve in
    // memory is derived again on them and its results follow, the change
    // waiting as a new curve; otherwise, with no test waiting, the row's
    // results record goes with its columns.
    void inputTaken(const SpecimenSizes &before);
    // The same without a wait: a derived curve goes into the row's pending
    // edit with its record (the answer no's typing again on the stored row).
    void followSizes(const SpecimenSizes &before, bool waits);
    // A numeric input's handlers, and whether it was typed since they computed.
    struct InputHandlers;
    // Taking the board down leaves its inputs: nothing typed computes then.
    void forgetUntakenInputs();
    // The run's hold of the numeric inputs on this board (HoldRunInputs).
    void holdInputs(bool held);
    // An input's refusal of its typing is on screen while a way out takes
    // the typed values (the box's loop runs it): the typing goes back first,
    // never taken, and the box's own put-back later finds nothing to do.
    void putBackRefusedTyping();
    // The handlers of the numeric input of a column, quietly, as its typing
    // and its Enter run them.
    void retypeInput(const QString &column);
    // What the edit writes from the operator's typing into the row is kept
    // in typedRow_ until the row is stored, cancelled or left.
    class TypedRow;
    void watchTyping(DbEdit *edit);
    // What the recorder holds for a column (nothing when it was not typed),
    // and that put back.
    std::optional<TypedText> typedText(const QString &column) const;
    void putTypedText(const QString &column, const std::optional<TypedText> &text);
    void moveTo(int how);
    void postPair(PostOrder order);
    // The eight points off the curve board, the series emptied, the controls
    // let go and the record set closed (the last row deleted).
    void ClearAllPointsAndClose();
    void sendBoardWord();
    // The set-up's delete of the '/' rows still "未完成" that hold no more
    // than quick new writes into a row.
    void purgePlaceholders();
    void setTitle(const QString &title);
    // Runs a record action; a database error is shown and a pending change
    // dropped, so nothing is left half written, unless the caller keeps the
    // edit (the save, whose refusal leaves the row's edit for the next try).
    enum class KeepEdit { No, Yes };
    bool guarded(const std::function<void()> &action, KeepEdit keep = KeepEdit::No);

    int32_t testType_;
    const DataBoardConstants &constants_;
    TitleStripDrag *drag_ = nullptr;
    // One phase per watched control: inputs that share an edit share it.
    std::map<QString, bool> blinkPhases_;
    QPointer<RecordSet> watched_;
    int ownMoves_ = 0;
    // While the controls are bound again, their change handlers do not run.
    int rebinding_ = 0;
    qint64 shownRow_ = 0;
    int shownRecNo_ = 0;
    // The row quick new appended last, and the set-up's row with its cells
    // as the set-up left them.
    qint64 quickNewRow_ = 0;
    qint64 setUpRow_ = 0;
    std::vector<QByteArray> setUpCells_;
    // The numeric inputs with their handlers.
    std::vector<std::shared_ptr<InputHandlers>> inputs_;
    // An input's typing was refused and put back since the last take began.
    bool typingRefused_ = false;
    // The result columns the board mirrors, and their slots taken back
    // from the shown row.
    struct MirroredResult
    {
        QPointer<DbEdit> edit;
        float ANALYSISRESULT::*slot;
        ResultUnit unit;
        std::function<bool()> when;
    };
    std::vector<MirroredResult> mirroredResults_;
    // Also every result a writer rewrites from the record (the strengths
    // among them) on a row whose results are typed.
    void takeMirroredResults();
    // The text of a typed result column into its field, and the same from
    // the edit showing one, as its change handler.
    static void takeTypedResult(const TypedResultSlot &typed, const QString &text);
    void mirrorTypedResult(const DbEdit *edit);
    TypedRow *typedRow_ = nullptr;
    // The stored curve shown was cut on loading: its stress and strain are
    // never derived again, so the row keeps the curve it stored.
    bool storedCurveCut_ = false;
};

// The board of a test type, or null when none exists (or the code is not in
// the test-type table).
TDataBoardFrame *DataBoardOf(int32_t testType);

// Every board's DropUntouchedSetUpRow (the program's quit).
void DropUntouchedSetUpRows();

// Text shown when a stored curve names more points than the arrays hold.
inline const QString CurveCutText = QStringLiteral("曲线数据超过30000点，只读入前30000点!");
// Said when a move was refused because the waiting curve is too short to store.
inline const QString CurveTooShortText = QStringLiteral("试验曲线不足2点，未能存入记录!");

// What a command refused while a test owns its row names in the notice
// "试验进行中，不能<what>!" (RefusedWhileRunOwnsRow).
inline const QString NewRecordWhat = QStringLiteral("新建记录");
inline const QString OpenRecordWhat = QStringLiteral("打开记录");
inline const QString SaveRecordWhat = QStringLiteral("保存数据");
inline const QString DeleteRecordWhat = QStringLiteral("删除记录");
inline const QString MoveRecordWhat = QStringLiteral("切换记录");
inline const QString CopyRecordsWhat = QStringLiteral("输出选中记录");
