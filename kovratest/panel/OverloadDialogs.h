#pragma once
// The overload alarm shown after each overload and the overload log browser.
// Both read the table OverLoad through the data module's OverLoadADOQuery,
// opening it when it is closed; it stays open after they close.

#include <QDialog>

class DbGrid;
class QLabel;
class QPushButton;
class RecordSet;

// Opens OverLoadADOQuery on "select * from OverLoad" when it is closed; false
// when there is no data module or the table cannot be read.
bool OpenOverloadQuery();

// Logs an overload: unless the current row already holds this start time, a
// row with the force and the factor (fixed, two decimals, 7 significant
// digits) and the time is appended and posted; the cursor stays on it. False
// when nothing was written. A table that cannot take the row raises
// RecordSetError, with no half-made row left behind.
bool AppendOverloadRow(float force, const QString &startTime, float factor);

class TOverLoadMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TOverLoadMessage(QWidget *owner = nullptr);

    QLabel *OverLoadValueLabel;
    QLabel *OverLoadStartTimeLabel;
    QLabel *OverLoadRateLabel;
    QPushButton *BitBtn1; // 返回
    QPushButton *BitBtn2; // 取消保护

    // The current row of the log: the row the overload handler appended last.
    void FormShow();
    void BitBtn1Click();
    // Suspends the overload protection until the next start, jog or return.
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

class TBrowseOverLoadMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TBrowseOverLoadMessage(QWidget *owner = nullptr);

    QPushButton *Button1; // 清空全部记录
    DbGrid *BrowseDBGrid;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
