#pragma once
// The new-specimen dialog "新建": the input sheet of the current test type,
// its sample templates and a grid over the type's staging table. "新建"
// stages one row, "确定" commits the staged rows as the board's record set,
// "取消" discards them. The data board of the current type creates it for
// each use, runs it modally and frees it.

#include "kovratest/specimens/SpecimenInputs.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class DbGrid;
class RecordSet;
class TMultiNewTable;
struct BatchRange;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

class TNewTable : public QDialog, private SpecimenInputSource
{
    Q_OBJECT
public:
    explicit TNewTable(QWidget *owner = nullptr);
    ~TNewTable() override;

    QWidget *Panel1;
    QTabWidget *SamplePageControl;
    QGroupBox *GroupBox3;
    QListWidget *SampleModalListBox;
    QPushButton *SaveSampleModalBitBtn;
    QPushButton *DelSampleModalBitBtn;
    QPushButton *NewTableBitBtn;
    QPushButton *NewMultiTableBitBtn;
    QPushButton *DelTableBitBtn;
    DbGrid *BrowseDBGrid;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

    // The sheet of a test type's entry, and any control of a sheet by name.
    QWidget *Sheet(const SpecimenEntry &entry) const;
    QLineEdit *EditNamed(const QString &name) const;
    QComboBox *ComboNamed(const QString &name) const;
    QDateEdit *DateNamed(const QString &name) const;

    int32_t SelectedTemplateIndex = 0;
    int32_t RowCounter = 0;

    // The local clock the row identifiers are taken from.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // How the range dialog of a batch runs; tests answer it without a modal loop.
    std::function<int(TMultiNewTable &)> runRangeDialog;
    // Asks the program to end in its orderly way (tick and drive stopped
    // first); the request takes effect in the event loop.
    std::function<void()> requestProgramEnd;

    // The rows of the record set that "确定" committed (-1: none left);
    // empty until a commit succeeded.
    std::optional<int32_t> CommittedCount;
    // Where a successful commit hands the count, with the test type's code:
    // that type's data board counts its record set with it. Set by the
    // program's wiring.
    static std::function<void(int32_t code, int32_t count)> KeepRecordCount;
    // Stops the tick and the drive before the program ends; set by the
    // program's wiring (nothing to stop without a main window).
    static std::function<void()> StopForExit;
    // A way out of the program nobody answers, while the dialog is open:
    // cancelled as "取消" would, the rows it staged never committed later,
    // and one line on the standard error output says they were given up.
    static void GiveUpOpen();

    // ---- Show and close
    void FormShow();
    void FormCloseQuery(bool &canClose);

    // ---- Staging
    // "成批新建" and "确定" are refused while a test runs or its end stores
    // it; "确定" after a run began or was stored meanwhile first asks about
    // the test it left waiting, as "新建" does, and stays while it waits.
    // Only "取消" discards the staged rows.
    void NewTableBitBtnClick();
    void NewMultiTableBitBtnClick();
    void BrowseDBGridCellClick(int column);
    void DelTableBitBtnClick();
    void OKBitBtnClick();
    void CancelBitBtnClick();

    // ---- Templates
    void SampleModalListBoxClick();
    void SaveSampleModalBitBtnClick();
    void DelSampleModalBitBtnClick();

    // ---- Input handlers of the sheets
    void ComboBox1_7Change();
    void ComboBox2_5Change();
    void ComboBox3_5Change();
    void ComboBox4_6Change();
    void ComboBox7_8Change();
    void ComboBox9_4Change();
    void TensionTabSheetShow();
    void CompressTabSheetShow();
    void ComboBox1_7Click();
    void ComboBox2_5Click();
    void Edit1_8Change();
    void Edit1_9Change();
    void Edit1_10Change();
    void Edit2_6Change();
    void Edit2_7Change();
    void Edit2_8Change();
    void Edit4_7Change();
    void Edit4_8Change();
    void Edit4_9Change();
    void Edit7_9Change();
    void Edit9_7Change();
    void Edit9_8Change();
    void Edit9_9Change();
    void Edit9_10Change();
    void Edit16_8Change();
    void Edit17_8Change();

    // The numeric inputs whose typed keys are filtered (one sign, one point).
    static const QStringList NumericInputs;
    // The inputs an area is computed from. What is typed there on the way
    // to a number is not refused; a text that is still no number is, once,
    // when the field is left for anything but "取消", while the field is
    // shown and enabled.
    static const QStringList DimensionInputs;
    // Whether the input is one of the above: "新建" and "成批新建" stage
    // nothing while one of the sheet that is shown and enabled holds a text
    // that is neither empty nor a number; one hidden or disabled is staged
    // empty then.
    static bool IsNumericInput(const QString &input);

    // Esc and a close act as "取消"; the failure path ends the run without it.
    void reject() override;
    void done(int result) override;

    // The message of a row that could not be staged.
    static const QString NewRowFailedText;
    static const QString NewRowFailedCaption;
    static const QString BatchFailedText;
    // The most rows one batch stages; a larger range is refused before any row.
    static constexpr qint64 MaxBatchRows = 10000;
    static const QString BatchTooLargeText;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString inputText(const QString &input) const override;
    QDate inputDate(const QString &input) const override;
    // The inputs as a row is staged from them.
    class StagedInputs;
    // What a row is staged with from the input: its text, but empty where a
    // numeric input out of use holds no number.
    QString stagedText(const QString &input) const;
    // Shown and enabled on the sheet: an input the operator can reach.
    bool inputInUse(const QLineEdit *input) const;

    void buildLayout();
    void installInputHandlers();
    void layOutShape(int32_t code);
    void shapedSheetArea(int32_t code);
    void diameterArea(const char *diameter, const char *area);
    void woodArea();
    void applyRememberedShape(const char *selector, int32_t index);
    // The first numeric input in use on the sheet whose text is neither empty
    // nor a number, and the column it fills.
    QLineEdit *inputWithoutNumber(QString &column) const;
    // Says that the input's text is no number (after the caption, where one
    // is given) and brings the operator back to it.
    void refuseText(QLineEdit *input, const QString &caption = {});
    // True, said, when an input of the sheet holds no number: nothing is staged.
    bool stagingRefused();
    void buildSheet(const SpecimenEntry &entry);
    void applyForceCaptions(const SpecimenEntry &entry);
    void runSelectorHandler(const SpecimenEntry &entry);
    void executeStatement(const QString &sql);
    bool commitStagedRows(const SpecimenEntry &entry);
    void closeQueries();
    void bindStagingGrid(const SpecimenEntry *entry, bool batch);
    void stageBatch(const SpecimenEntry &entry, const QString &stem, const BatchRange &range);
    void failedRowExit(const QString &text);
    void putInput(const QString &input, const QString &text);
    void loadTemplate(const SpecimenEntry &entry, RecordSet &row);
    void reopenTemplates();

    bool shownOnce_ = false;
    bool ending_ = false; // the failure path ends the modal run
    bool refusing_ = false; // a refusal's box and the return of the focus are no leave
    quint64 runsAtShow_; // the runs begun or stored when the dialog was made
};

extern const char *const NewTableTitle;
