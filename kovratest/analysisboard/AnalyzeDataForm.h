#pragma once
// The analysis board: for the eight characteristic points of the current
// curve whether each is included, its index, its name by the tensile standard
// in force, its force, stress and deformation; the buttons of the analysis
// settings, the automatic analysis and the deletion of all points. Its methods
// run the result calculators on the sample buffers and the result writers
// into its rows and the current specimen record. A borderless tool window
// dragged by its top strip. The work is the analysis session's: the board's
// methods forward to it, and its rows follow the session's signals.

#include "kovratest/analysis/AnalysisSession.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class ImageControl;
class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class UpDownControl;

class TAnalyzeData : public QWidget
{
    Q_OBJECT
public:
    explicit TAnalyzeData(QWidget *parent = nullptr);
    ~TAnalyzeData() override;

    // ---- Controls
    ImageControl *TitleImage;
    QLabel *FrontMainLabel;
    QLabel *PositionHeaderPanel;
    QLabel *PointHeaderPanel;
    QLabel *LoadPanel;
    QLabel *DeforHeaderPanel;
    QScrollArea *ScrollBox1;
    QFrame *PositionPanel;
    QFrame *PointPanel;
    QFrame *Panel5;
    QFrame *Panel7;
    QToolButton *SpeedButton1;
    QToolButton *AutoCalculateSpeedBtn;
    QToolButton *DeletePointSpeedBtn;

    // One row per point in BoardPoint order; object names put the point's
    // name before the role ("PmCheckBox", "P2DeforLabel").
    struct PointRow
    {
        QCheckBox *CheckBox;
        QLabel *StaticText;
        UpDownControl *UpDown;
        QLabel *Label;
        QLabel *LoadLabel;
        QLabel *StressLabel;
        QLabel *DeforLabel;
    };
    std::array<PointRow, BoardPointCount> Rows;
    PointRow &Row(BoardPoint point) { return Rows[static_cast<size_t>(point)]; }
    // "Pm", "PeH" ... "P2".
    static QString PointName(BoardPoint point);

    // ---- What the board reads of the main window and the data boards: the
    // session's inputs (see AnalysisSession).
    std::function<bool()> &boardsLocked;
    std::function<int32_t()> &bendShape;
    std::function<QString()> &modulusText;
    using ReboundValues = AnalysisSession::ReboundValues;
    std::function<ReboundValues()> &reboundValues;

    // ---- Form events
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    int WMNCHitTest(const QPoint &screenPoint) const;
    void CheckBoxClick(BoardPoint point);
    void SpeedButton1Click();
    // The automatic analysis of the curve in the sample buffers. GUI thread only.
    void AutoCalculateSpeedBtnClick();
    void DeletePointSpeedBtnClick();
    // The up-downs' click events, run after the up-down has stepped.
    void PmUpDownClick() { UpDownClick(BoardPoint::Pm); }
    void PeHUpDownClick() { UpDownClick(BoardPoint::PeH); }
    void PeLUpDownClick() { UpDownClick(BoardPoint::PeL); }
    void PpUpDownClick() { UpDownClick(BoardPoint::Pp); }
    void PtUpDownClick() { UpDownClick(BoardPoint::Pt); }
    void PeUpDownClick() { UpDownClick(BoardPoint::Pe); }
    void P1UpDownClick() { UpDownClick(BoardPoint::P1); }
    void P2UpDownClick() { UpDownClick(BoardPoint::P2); }
    void UpDownClick(BoardPoint point);
    // The display timer's live proof point over the curve board's Series3.
    bool CalcLiveElasticSlope();
    // Whether the point's include box is ticked (the settings writer's keys).
    bool markChecked(int point) const;

    // Stress and strain full scales of the curve axes from So and Lo.
    void UpdateStressStrainScale();

    // ---- Calculators on the sample buffers
    void ClearResults();
    void FindMaxForce();
    void FindMaxForcePoint();
    void CalcMaxForceStrength();
    void CalcUpperYieldStrength();
    void CalcLowerYieldStrength();
    void CalcElasticSlope();
    void FindElasticPoints();
    void FindRubberYieldPoint();
    void FindRpPoint();
    void FindRp1Point();
    void FindRtPoint();
    void CalcRpStrength();
    void CalcRp1Strength();
    void CalcRtStrength();
    void CalcAgt();
    void CalcAg();
    void CalcAValue();
    void CalcYieldPointExtension();
    void CalcElongationAfterFracture();
    void CalcReductionOfArea();
    void CalcPeelForces();
    void TakeBreakPoint();
    void CalcBreakStress();
    void CalcBreakElongation();

    // End of a test on the spring (5) and torsion-spring (6) machines: the
    // rated points into the current row, judged, with the segment stiffness.
    void EvaluateSpringTest();
    void EvaluateTorsionSpringTest();
    void FindSpecifiedStressPoint(float force);
    void FindSpecifiedElongationPoint(float deformation);
    float DeformationAtForce(float force) const;
    float ForceAtDeformation(float deformation) const;

    // ---- Writers
    void ShowMaxForceResults() { write(ResultWriter::MaxForce); }
    void ShowPeelResults() { write(ResultWriter::Peel); }
    void ShowAValue() { write(ResultWriter::AValue); }
    void ShowUpperYieldResults() { write(ResultWriter::UpperYield); }
    void ShowLowerYieldResults() { write(ResultWriter::LowerYield); }
    void ShowYieldPointExtension() { write(ResultWriter::YieldPointExtension); }
    void ShowElasticPoints() { write(ResultWriter::ElasticPoints); }
    void ShowModulusResults() { write(ResultWriter::Modulus); }
    void ShowRpResults() { write(ResultWriter::Rp); }
    void ShowRtResults() { write(ResultWriter::Rt); }
    void ShowReductionOfArea() { write(ResultWriter::ReductionOfArea); }
    void ShowElongationAfterFracture() { write(ResultWriter::ElongationAfterFracture); }
    void ShowBreakResults() { write(ResultWriter::Break); }
    void ShowElongationAtSpecifiedStress() { write(ResultWriter::ElongationAtSpecifiedStress); }
    void ShowStressAtSpecifiedElongation() { write(ResultWriter::StressAtSpecifiedElongation); }
    void ShowScaffoldingResults() { write(ResultWriter::Scaffolding); }
    void ShowSpringActualForces() { write(ResultWriter::SpringActualForces); }
    void ShowSpringActualDeformations() { write(ResultWriter::SpringActualDeformations); }
    void ShowSlippageResults() { write(ResultWriter::Slippage); }
    // The slip at load 0 (P1) or 1 (P2) only, the other column left as it is.
    void ShowSlipAtLoad(int load)
    {
        write(load == 0 ? ResultWriter::SlipAtFirstLoad : ResultWriter::SlipAtSecondLoad);
    }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildLayout();
    void followSession();
    // The curve board during the automatic analysis.
    void resetCurveBoard();
    void redrawCurve(int32_t count, int32_t testType);
    // The Pp offset line on the curve board after a move of Pp.
    void drawMovedOffsetLine();
    // An offset line shown after Pp was searched again on a moved elastic
    // line: through the new Pp, or gone where none was found.
    void followOffsetLine();
    void write(ResultWriter writer);
    void showText(BoardPoint point, BoardCell cell, const QString &text);
};

extern TAnalyzeData *AnalyzeData;
