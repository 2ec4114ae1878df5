#pragma once
// The simple report designer "设计简单报表": a template for the current test
// type built from report items (columns of the staging table in the work
// table fastsimplereport, with titles and head/foot/whole-line flags), layout
// numbers, titles, page-head and page-foot texts, a hint, landscape printing
// and an optional curve picture. New mode starts from Report/tmp.frf, edit
// mode reads the chosen template back into the controls and the items.

#include "kovratest/reports/ReportFormParts.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class DbGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class TFastSimpleReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFastSimpleReport(QWidget *parent = nullptr);
    ~TFastSimpleReport() override;

    QLabel *FieldLabel;
    QListWidget *FieldListBox;
    QToolButton *AddSpeedBtn;
    QToolButton *DelSpeedBtn;
    QToolButton *AddAllSpeedBtn;
    QToolButton *DelAllSpeedBtn;
    QToolButton *UpSpeedBtn;
    QToolButton *DownSpeedBtn;
    QLabel *ItemLabel;
    DbGrid *DBGrid1;
    QCheckBox *CheckBox_line;
    QCheckBox *CheckBox_head;
    QCheckBox *CheckBox_foot;
    QLineEdit *EditWidth_c;
    QLineEdit *EditWidth_d;
    QLineEdit *EditHeight;
    QLineEdit *EditLeft;
    QLineEdit *EditTop;
    QLineEdit *EditTitleTop;
    QLineEdit *EditCaption1;
    QLineEdit *EditCaption2;
    QLineEdit *EditLeftHead;
    QLineEdit *EditCenterHead;
    QLineEdit *EditRightHead;
    QLineEdit *EditLeftFoot;
    QLineEdit *EditCenterFoot;
    QLineEdit *EditRightFoot;
    QCheckBox *CheckBoxPrintCurve;
    QComboBox *ComboBoxCurveType;
    QLineEdit *EditCruveWidth;
    QLineEdit *EditCruveHeight;
    QLineEdit *EditCruveCaption;
    QLineEdit *EditCruveCaptionX;
    QLineEdit *EditCruveCaptionY;
    QLineEdit *EditHint;
    QCheckBox *LandscapePrintCheckBox;
    QToolButton *SpeedButtonSave;
    QToolButton *SpeedButtonCreate;
    QToolButton *SpeedButtonCancel;

    Report frReport1;
    ReportDataLink frDBDataSet1;
    // Objects the page build and the curve step put on the page; dropped with
    // the page's objects, so nothing piles up over previews.
    std::vector<ReportObjectPtr> MemoViews;
    std::vector<ReportObjectPtr> LineViews;
    std::vector<ReportObjectPtr> PictureViews;
    // Top of the last item row of the last complete build; the curve
    // picture stands 50 below it.
    int LastRowTop = 0;
    // Row number (from 1) of the item in the left place of the current row.
    int LeftItemBookmark = 0;

    // Loads the file of the mode, empties the work table, lists the data
    // columns, sets the start values and reads the template back. False
    // (after its message) when the window cannot be used: it then closes.
    bool FormShow();
    void AddSpeedBtnClick();
    void DelSpeedBtnClick();
    void AddAllSpeedBtnClick();
    // 文本宽度 as wide as the longest item title needs, as far as the paper
    // leaves room beside the data columns (添加全部 does it; a wider setting
    // stays).
    void FitTitleWidth();
    void DelAllSpeedBtnClick();
    void DBGrid1CellClick();
    void DBGrid1DblClick();
    void CheckBox_lineClick();
    void CheckBox_headClick();
    void CheckBox_footClick();
    void UpSpeedBtnClick();
    void DownSpeedBtnClick();
    void CheckBoxPrintCurveClick();
    void ComboBoxCurveTypeChange();
    void LandscapePrintCheckBoxClick();
    void SpeedButtonCreateClick();
    void SpeedButtonCancelClick();
    // 保存: builds the page; new mode asks for a name, writes Report/<name>.frf
    // and registers it for the current test type (a name whose file exists or
    // that another test type registers is refused); edit mode rewrites the
    // template. The window stays open in its mode.
    void SpeedButtonSaveClick();

    // Takes every object off the first page; objects no list records go.
    void ClearReportPage();
    // How a page build ended: complete, refused for its layout numbers (after
    // the message; the page as it was), or stopped by a failure of the work
    // table (after the message; callers go no further).
    enum class PageBuild { Built, SettingsRefused, Failed };
    // The template page from the layout numbers, texts and items: hidden
    // settings memos, titles, page head and foot, the item grid and the curve
    // objects. A full item after a half one on the left makes that one full
    // and builds again.
    PageBuild BuildReportPage();
    // The curve settings memos and, for a chosen type, the curve picture.
    void CreateCurveObjects();

    // The template file of the mode: Report/tmp.frf, or that of TempletName.
    QString ModeFile() const;

    // Asks "报表模板已修改，保存吗?" when the design differs from what was shown
    // or last saved: 是 saves (and stays open when that fails), 否 discards.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct PageLayout
    {
        int titleWidth = 0, dataWidth = 0, rowHeight = 0, left = 0, tableTop = 0, titleTop = 0;
    };
    bool readLayout(PageLayout *layout) const;
    void addMemo(const std::shared_ptr<ReportMemoView> &memo);
    void addLine(const QString &name, int left, int top, int width, int height);
    void addSettingsAndTexts(const PageLayout &layout);
    // Places the items from the table top down; false when it marked an item
    // whole-line and the page has to be built again.
    bool placeItems(const PageLayout &layout, int *rowTop);
    // Writes the built page to the scratch file and loads it back, as the
    // saved template will read.
    void writeAndReload();
    // False when no template was written.
    bool saveNewTemplate(const QString &dir);
    // The controls and the work table's items, to tell an unsaved change.
    QStringList designState() const;
    bool designChanged() const;
    void buildItemArea();
    void buildSettingsArea();
    QStringList fieldEntries(bool selectedOnly) const;
    void readBackSettings();
    void readBackItems();
    void setFlag(const char *column, bool on);
    void exchangeWithRow(int other);
    bool editMode() const;
    bool settingFlags_ = false;
    QStringList savedDesign_;
};

extern TFastSimpleReport *FastSimpleReport;

// The columns of a staging table the designer offers: from the second to the
// fourth-last (without Num, 试验状态, curve and analysis).
QStringList ReportDataColumns(const QStringList &stagingColumns);
