#pragma once
// The curve print settings dialog "曲线配置": where the curve picture goes in
// an office report (left and top offsets), its size in pixels, and the
// divisors that give its axis increments. Made for each use; the caller
// stores the fields when it closes with OK (StoreConfigPrintCurve).

#include <QDialog>

class QLineEdit;
class QPushButton;

class TConfigPrintCurve : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigPrintCurve(QWidget *owner = nullptr);

    QLineEdit *LeftEdit;
    QLineEdit *TopEdit;
    QLineEdit *WidthEdit;
    QLineEdit *HeightEdit;
    QLineEdit *XAxisIntervalEdit;
    QLineEdit *YAxisIntervalEdit;
    QPushButton *SaveBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow();
    // 确定: every field is checked first; a field that does not convert gets
    // the conversion message and the focus, and the dialog stays open.
    void SaveBitBtnClick();

    // The checked values, valid after an OK.
    int32_t left = 0, top = 0, width = 0, height = 0;
    float xInterval = 0, yInterval = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the dialog for the owner and, on OK, stores ReportPara.Left, Top,
// Width and Height, fXAxisInterval and fYAxisInterval in that order and
// writes the settings file. Cancel stores nothing.
void ConfigurePrintCurve(QWidget *owner);
