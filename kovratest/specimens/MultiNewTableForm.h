#pragma once
// The range dialog "成批新建": how a batch of specimens is numbered, a fixed
// leading text, a range "first-last" and a fixed trailing text. "确定" reads
// the four into Range, which the batch then numbers from, and hands them on
// to be kept for the current test type; "取消", Esc and the title bar's close
// hand on nothing and make no batch.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The numbering of a batch of specimens: prefix, from ... to, suffix.
struct BatchRange
{
    int32_t from = 0;
    int32_t to = 0;
    QString prefix;
    QString suffix;
};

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

    // What "确定" read; when a number of the range is refused, as far as the
    // range converted (the first number only).
    BatchRange Range;
    // Where "确定" hands Range (also a refused range's first number): the
    // data board of the current test type keeps it; set by the program's wiring.
    static std::function<void(const BatchRange &)> KeepRange;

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
