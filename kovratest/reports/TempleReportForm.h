#pragma once
// The report window "报表打印": the templates registered for the current test
// type, printed or previewed with the board's current record, opened in the
// designer, made or changed with the simple report designer, and deleted.
// Every show copies the board's current record into the test type's staging
// table as its only row; the templates print that row through RepADOQuery.

#include "kovratest/reports/ReportFormParts.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QToolButton;
class RecordSet;

class TTempleReport : public QDialog
{
    Q_OBJECT
public:
    explicit TTempleReport(QWidget *parent = nullptr);
    ~TTempleReport() override;

    QLabel *Label1;
    QListWidget *TempletListBox;
    QToolButton *DesignSpeedButton;
    QToolButton *PrintSpeedButton;
    QToolButton *PreviewSpeedButton;
    QToolButton *CancelSpeedButton;
    QToolButton *NewSpeedButton;
    QToolButton *EditSpeedButton;
    QToolButton *DeleteSpeedButton;
    Report frReport1;
    ReportDataLink frDBDataSet1;

    QString TempletName;
    int EditMode = 0;
    int TempletCount = 0;
    QStringList TempletNames;

    // Stages the board's record and lists the templates; false (after a
    // message) when nothing could be staged, and the window then closes.
    bool FormShow();
    void TempletListBoxClick();
    void TempletListBoxMouseMove();
    void DesignSpeedButtonClick();
    void PrintSpeedButtonClick();
    void PreviewSpeedButtonClick();
    void CancelSpeedButtonClick();
    void NewSpeedButtonClick();
    void EditSpeedButtonClick();
    void DeleteSpeedButtonClick();

    // Fills the curve pictures of the loaded template with the curve board's
    // curve before it prints; templates without them are left as they are.
    void MakeCurvePicture();

    // Shows a window modally and returns its result; tests replace it.
    std::function<int(QDialog &)> showModal;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTemplateButtons(bool enabled);
    QString selectedName() const;
    // Loads the template of a name for print, preview or design; false after
    // "打开文件失败！" when it is unsafe, missing or unreadable.
    bool loadTemplate(const QString &name);
    void printOrPreview(bool print);
    void showDesigner(int mode, const QString &caption);
};

extern TTempleReport *TempleReport;

// The data boards' print button: shows TempleReport modally while the
// board's record set testADOQuery is open, else "请先打开试样数据集!".
void OpenTempleReport();

// "打开文件失败！"
QString OpenTemplateFailedText();
