#pragma once
// The control observation window: the live controller values, the running
// program step and the averaged rates, one captioned panel a value. The
// display timer fills the panels while the window is visible; the loop
// counter comes from the program's step advance.

#include <QDialog>

#include <cstdint>
#include <utility>
#include <vector>

class QLabel;
class QMenu;

class TCtrlParaSee : public QDialog
{
    Q_OBJECT
public:
    explicit TCtrlParaSee(QWidget *owner = nullptr);
    ~TCtrlParaSee() override;

    // Controller.
    QLabel *CtrlErrorPanel, *CtrlRatePanel, *GivingPanel, *TrendStepPanel, *ControlModePanel, *StepStatePanel,
        *RunStatePanel, *TimePanel;
    // Program step.
    QLabel *TotalStepPanel, *StepNoPanel, *StepControlModePanel, *StepSpeedPanel, *StepTargetPanel,
        *JumpFlagPanel, *JumpOptionPanel, *JumpValuePanel, *LoopFlagPanel, *RunTimesPanel, *RunnedTimesPanel,
        *ReturnStepPanel;
    // Averaged rates.
    QLabel *StrokeRatePanel, *LoadRatePanel, *StressRatePanel, *DeforRatePanel, *StrainRatePanel;

    QMenu *ZeroTimePopupMenu;

    // Every panel in the window's order, top to bottom.
    const std::vector<QLabel *> &Panels() const { return panels_; }

    // "置零": the test time restarts from 0, whichever panel the menu was opened on.
    void N1Click();

    // The display timer's texts, by panel name; panels not named keep theirs.
    void ShowTexts(const std::vector<std::pair<QString, QString>> &texts);
    // The repetitions of the running loop, from the program's step advance.
    void ShowLoopsDone(int32_t loops);

private:
    std::vector<QLabel *> panels_;
};

extern TCtrlParaSee *CtrlParaSee;
