#pragma once
// The report program's main window: finds specimens of any test type by a
// column's value, keeps a list of chosen specimens (also of several types)
// and overlays their stored curves on one chart, with zoom, pan, print
// preview and a picture file. Its own settings section is kept here too.
//
// Every query runs with bound values on a read-only connection; a column name
// from the lists is used only when it is a text column of the current table.

#include "common/SysPara.h"
#include "kovrareport/ComplexOffice.h"
#include "kovrareport/ReportTestTypes.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Chart;
class DocxDocument;
class RecordSet;
class XlsxDocument;
class ChartSeries;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace kovrareport {

class TMainReport : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainReport(QWidget *parent = nullptr);
    ~TMainReport() override;

    // ---- Window events
    void FormCreate();
    // Settings, chart set-up and the connection; runs once, at the first show.
    void FormShow();
    // Writes the settings section; the window may then close.
    bool FormCloseQuery();
    // The database could not be opened at the show: the program must end.
    bool Terminated() const { return terminated_; }

    // ---- Queries and lists
    void TestTypeComboBoxSelect();
    void FieldNameComboBoxSelect();
    void FieldDataComboBoxSelect();
    void AddSpeedBtnClick();
    void DelSpeedBtnClick();
    void InfoCheckListBoxClick();
    void InfoCheckListBoxClickCheck(int row);
    void StatusBarHint(const QString &hint);

    static int32_t TestTypeOfItem(const QString &item) { return TestTypeOfItemText(item); }
    static QString BatchOfItem(const QString &item) { return BatchOfItemText(item); }
    static QString NumberOfItem(const QString &item) { return NumberOfItemText(item); }
    // The specimen an item of either list stands for.
    static SpecimenKey KeyOfItem(const QListWidgetItem *item);

    // ---- Overlay chart
    void ClearCurves();
    void LoadCurves();
    void CurveTypeComboBoxSelect();
    void MutiNoSelectSpeedBtnClick();
    void MutiCasingSelSpeedBtnClick();
    void MutiZoomSpeedBtnClick();
    void MutiReduceSpeedBtnClick();
    void MutiShowLineSpeedBtnClick();
    void MutiUndoZoomSpeedBtnClick();
    void MutiPanningSpeedBtnClick();
    void MutiPrintCurveSpeedBtnClick();
    void MutiSaveAsBMPSpeedBtnClick();
    void MutiDispCurveDotMenuClick();

    // ---- Settings and the curve dialog
    void LoadSettings();
    void SaveSettings();
    void CurveInfoSpeedBtnClick();
    // Each axis' label increment becomes a tenth of its window.
    void ResetAxisIncrements();

    // ---- Office output: the ticked specimens into a copy of a template in
    // Temple, saved to Temple/Output and opened; the column list for authors.
    void ExcelSpeedBtnClick();
    void WordSpeedBtnClick();
    void MutiOutputMenuClick();
    // The chart of the ticked specimens' curves on the report sheet, its
    // points on an added data sheet.
    void ExcelCurveChart(XlsxDocument &report, int reportSheet);
    // The same chart floating behind the text in the selected paragraph, its
    // points in an embedded workbook.
    void WordCurveChart(DocxDocument &report);
    SpecimenCounter SpecimenCounters;

    // ---- State
    QString TableName;
    std::unique_ptr<SYSPARA> SysPara;      // this program's own record: CurrentTestType only
    std::vector<ChartSeries *> SeriesList; // series i belongs to chosen item i
    int32_t CurveLeft = 0, CurveTop = 0, CurveWidth = 200, CurveHeight = 100;
    float CurveXMax = 0, CurveYMax = 0, CurveXValue = 5, CurveYValue = 5;

    // ---- Controls
    QComboBox *TestTypeComboBox;
    QComboBox *FieldNameComboBox;
    QComboBox *FieldDataComboBox;
    QListWidget *TempCheckListBox;
    QListWidget *InfoCheckListBox;
    QPlainTextEdit *InfoMemo;
    QToolButton *AddSpeedBtn, *DelSpeedBtn, *CurveInfoSpeedBtn, *ExcelSpeedBtn, *WordSpeedBtn;
    QComboBox *CurveTypeComboBox;
    QCheckBox *PrintCurveCheckBox;
    Chart *MutiCurveChart;
    QToolButton *MutiNoSelectSpeedBtn, *MutiCasingSelSpeedBtn, *MutiZoomSpeedBtn, *MutiReduceSpeedBtn,
        *MutiShowLineSpeedBtn, *MutiUndoZoomSpeedBtn, *MutiPanningSpeedBtn;
    QToolButton *MutiPrintCurveSpeedBtn, *MutiSaveAsBMPSpeedBtn;
    QMenu *MutiCurvePopupMenu;
    QAction *MutiDispCurveDotMenu, *MutiOutputMenu;
    QLabel *StatusPanels[4];
    QProgressBar *ProgressBar1;

    // ---- Seams for the modal parts (tests answer them)
    std::function<int(QDialog &)> runDialog;
    // The picture file chosen in the save dialog (empty: cancelled).
    std::function<QString(const QString &startFolder)> askPictureFile;
    // The template chosen in the open dialog (empty: cancelled).
    std::function<QString(const QString &title, const QString &filter, const QString &startFolder)>
        askTemplateFile;
    // The print preview of the chart, modal.
    std::function<void(Chart &)> showPrintPreview;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QToolButton *chartToolButton(const char *name, const QString &text, const QString &hint, bool grouped);
    // Presses a button of the chart tool group: it goes down, the others up.
    void pressChartTool(QToolButton *button);
    std::array<QToolButton *, 7> chartToolGroup() const;
    void chartToolClicked(QToolButton *button);
    void zoomAboutCentre(double percent);
    void showProgressOverStatusBar();
    void recolourChosen();
    int chosenIndexOf(const SpecimenKey &key) const;
    // The current table's own spelling of a text column; empty when the
    // current record set has no such text column.
    QString checkedTextColumn(const QString &name) const;
    // Runs the query of one specimen's row into RepADODataSet.
    void querySpecimen(const SpecimenKey &key);
    // The curves of the ticked specimens with a stored curve, in list order.
    std::vector<OfficeCurve> tickedCurves();
    // The ticked specimens' values into the report, one call per column.
    void fillTicked(const std::function<void(const QString &name, const RecordSet &rows, int column)> &write);
    QString chooseTemplate(const QString &title, const QString &filter);

    bool shown_ = false;
    bool terminated_ = false;
};

extern TMainReport *MainReport;

// The settings section of the report program in KovraTest.ini.
inline constexpr const char *ComplexReportSection = "ComplexReport";

// What the office output says when the database fails it, as KovraTest says
// it of its own reports.
inline QString DatabaseAccessErrorText()
{
    return QStringLiteral("数据库访问错误,请确认数据库是否安装正确!");
}

} // namespace kovrareport
