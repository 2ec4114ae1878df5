#pragma once
// The curve dialog "配置曲线": where and how large the office curve chart is
// placed, the two axis spacings and the two axis maxima of the curve charts.
// OK takes the eight values only when every one of them is a number the chart
// can take; otherwise it names the first bad field and changes nothing.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kovrareport {

class TMainReport;

class TConfigCurvePosition : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigCurvePosition(TMainReport *owner);

    void FormShow();
    // Takes the values into the main window and closes, or names a bad field.
    void OkBitBtnClick();

    QLineEdit *LeftEdit, *TopEdit, *WidthEdit, *HeightEdit;
    QLineEdit *XValueEdit, *YValueEdit, *XMaxEdit, *YMaxEdit;
    QPushButton *OkBitBtn, *CancelBitBtn;

protected:
    void showEvent(QShowEvent *event) override;
    // LeftEditKeyPress of all eight edits: digits, "." and backspace only.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMainReport *owner_;
};

// The key filter of the eight edits: digits, the full stop and backspace
// reach an edit; every other typed character is dropped.
bool CurveEditAcceptsKey(QChar key);

} // namespace kovrareport
