#pragma once
// The office report window "报表打印": office templates in the folder Report,
// the report type (single or batch), the curve type and the curve option of
// the office reports, and the curve picture curve.bmp that the output puts
// into a report.

#include "kovratest/office/OfficeCurvePicture.h"
#include "kovratest/records/MainDataModuleForm.h"

#include <QDialog>

#include <functional>
#include <optional>

class ChartSeries;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFileSystemModel;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;

class TPrintReportTemplet : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintReportTemplet(QWidget *parent = nullptr);
    ~TPrintReportTemplet() override;

    QGroupBox *GroupBox2; // 模版选择
    QComboBox *DriveComboBox;
    QTreeView *DirectoryListBox;
    QFileSystemModel *DirectoryModel;
    QComboBox *FilterComboBox1;
    QListWidget *FileListBox;
    QPushButton *NewBtn;
    QPushButton *EditBtn;
    QPushButton *DeleteBtn;
    QPushButton *BitBtn3; // 数据表结构
    QPushButton *PrintBtn;
    QPushButton *BitBtn1; // 取消
    QGroupBox *GroupBox1; // 报表类型
    QRadioButton *SingleReportRadioBtn;
    QRadioButton *MultiReportRadioBtn;
    QGroupBox *CurveGroupBox; // 曲线类型
    QRadioButton *LoadTimeRadioButton;
    QRadioButton *DeforTimeRadioButton;
    QRadioButton *LoadDeforRadioButton;
    QRadioButton *LoadStrokeRadioButton;
    QCheckBox *PrintCurveCheckBox;
    QPushButton *ConfigCurveBtn;

    // The record number of testADOQuery at the last show, and the record
    // counter of the last batch output.
    int32_t nShownRecNo = 0;
    int32_t nReportRecord = 0;

    void FormShow();
    void FormClose();
    void DriveComboBoxChange();
    void DirectoryListBoxChange();
    void FilterComboBox1Change();
    void FileListBoxClick();
    void NewBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void BitBtn3Click();
    void PrintBtnClick();
    void PrintCurveCheckBoxClick();
    void ConfigCurveBtnClick();

    // The curve type of the first checked radio button of 曲线类型; none when
    // no button is checked (no picture is made then).
    std::optional<OfficeCurveType> CurveType() const;
    // curve.bmp from the curve the curve board shows (single reports) and
    // from the stored curves of every open record (batch reports). The old
    // file goes first; true when the new one was written. A picture that
    // cannot be written is said, so the report goes out knowingly without it.
    bool SaveCurvePicture();
    bool SaveBatchCurvePicture();

    static float NiceAxisMax(float a) { return ::NiceAxisMax(a); }
    static QColor CurveColorOf(unsigned index);

    // The folder the directory list shows, and the selected template's full
    // path (empty without a selection).
    QString Directory() const { return directory_; }
    void SetDirectory(const QString &path);
    QString SelectedFile() const;

    // The file dialog of 新建; tests choose a file in place of a user.
    std::function<QString(QFileDialog &)> runFileDialog;
    // The curve board's series of a type; tests put their own in.
    std::function<const ChartSeries *(OfficeCurveType)> boardSeries;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // The third curve button's caption: "应力-应变" where the picture of the
    // chosen report type will be stress over strain, else "力-变形".
    void setLoadDeforCaption();
    // The current folder selected, its parents open and it in view.
    void showDirectoryInTree();
    void fillFileList();
    void setFileButtons(bool enabled);
    QString directory_;
    ShownRow shownRow_; // the board's row at the show, which the close goes back to
};

extern TPrintReportTemplet *PrintReportTemplet;

// "Report/Output" of the installation folder: where filled reports are saved.
QString OfficeOutputFolder();
// What an old binary template (.xlt, .doc) gets from 输出: it must be saved
// anew in the office suite first.
QString OldTemplateFormatText();

enum class OfficeOutputResult { Opened, NotOpened, NotWritten };
// Saves a filled report (through `save`, which writes the whole file or
// nothing) into the output folder as <template>_<yyyyMMdd-hhmmss>, never
// over another file, and opens it for the operator. A report that cannot be
// written says "写文件时出现错误"; one that nothing can open is kept and the
// operator is told where it is and that no application is set up for it.
OfficeOutputResult SaveAndOpenOfficeReport(const std::function<void(const QString &path)> &save,
                                           const QString &templatePath, bool word, QWidget *owner);

// The curve board's series of a type (Series1 to Series4), or null without a board.
const ChartSeries *CurveBoardSeries(OfficeCurveType type);
