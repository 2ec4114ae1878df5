#pragma once
// The range dialog "成批新建": how a batch of specimens is numbered, a fixed
// leading text, a range "first-last" and a fixed trailing text. "确定" stores
// the four in the data board of the current test type, which the batch then
// reads; "取消", Esc and the title bar's close store nothing and make no batch.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TMultiNewTable : public QDialog
{
    Q_OBJECT
public:
    explicit TMultiNewTable(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLineEdit *ProEdit;
    QLineEdit *RangeEdit;
    QLineEdit *EndEdit;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;
    QPushButton *BitBtn1;

    // RangeEdit holds no text: typing must begin with a digit.
    bool bRangeEmpty = true;

    void FormShow();
    // The key filter of RangeEdit: digits, Backspace, '*' and one '-'; a key
    // set to the null character is dropped.
    void RangeEditKeyPress(QChar &key);
    void RangeEditChange();
    void OKBitBtnClick();

    static const QString ExampleText;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
