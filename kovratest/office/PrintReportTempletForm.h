#pragma once
// The office report window "报表打印": office templates in the folder Report,
// the report type (single or batch), the curve type and the curve option of
// the office reports, and the curve picture curve.bmp that the output puts
// into a report.

#include "kovratest/office/OfficeCurvePicture.h"

#include <QDialog>

#include <functional>
#include <optional>

class ChartSeries;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TPrintReportTemplet : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintReportTemplet(QWidget *parent = nullptr);
    ~TPrintReportTemplet() override;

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

    void FormShow();
    void PrintCurveCheckBoxClick();
    void ConfigCurveBtnClick();

    // The curve type of the first checked radio button of 曲线类型; none when
    // no button is checked (no picture is made then).
    std::optional<OfficeCurveType> CurveType() const;
    // curve.bmp from the curve the curve board shows (single reports) and
    // from the stored curves of every open record (batch reports). Quiet:
    // a picture that cannot be made leaves the file as it was.
    void SaveCurvePicture();
    void SaveBatchCurvePicture();

    static float NiceAxisMax(float a) { return ::NiceAxisMax(a); }
    static QColor CurveColorOf(unsigned index);

    // The curve board's series of a type; tests put their own in.
    std::function<const ChartSeries *(OfficeCurveType)> boardSeries;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TPrintReportTemplet *PrintReportTemplet;

// The curve board's series of a type (Series1 to Series4), or null without a board.
const ChartSeries *CurveBoardSeries(OfficeCurveType type);
