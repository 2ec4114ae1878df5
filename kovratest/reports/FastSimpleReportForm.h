#pragma once
// The simple report designer "设计简单报表": the data columns of the current
// test type's staging table on the left, the report items (work table
// fastsimplereport) in the grid on the right, and the buttons between that
// add and remove items.

#include <QDialog>
#include <QStringList>

class DbGrid;
class QLabel;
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
    QLabel *ItemLabel;
    DbGrid *DBGrid1;

    // Empties the work table, sets up the grid and lists the staging table's
    // data columns; false (after the message) when the work table is missing,
    // and the window then closes.
    bool FormShow();
    void AddSpeedBtnClick();
    void DelSpeedBtnClick();
    void AddAllSpeedBtnClick();
    void DelAllSpeedBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList fieldEntries(bool selectedOnly) const;
};

extern TFastSimpleReport *FastSimpleReport;

// The columns of a staging table the designer offers: from the second to the
// fourth-last (without Num, 试验状态, curve and analysis).
QStringList ReportDataColumns(const QStringList &stagingColumns);
