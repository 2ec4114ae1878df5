#pragma once
// The hardware-zero window "硬件调零": steps the offset codes of the force
// amplifier (of the current loading direction) and of the deformation
// amplifier by 1, 2 or 5, or centres them at 128, writing each code to its
// converter on the card while the operator watches the live values. Created
// once at start, shown by the menu, on top of the other windows; closing hides it.

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QMenu;
class QAction;
class QToolButton;

// The step rules: a step up that would pass 255 and a step down below 0 are
// refused (the code stays), never clamped.
int32_t ZeroCodeStepUp(int32_t code, int32_t step);
int32_t ZeroCodeStepDown(int32_t code, int32_t step);

// Two arrow buttons on top of each other; a right click opens its popup menu.
class SpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }
    void setPopupMenu(QMenu *menu) { menu_ = menu; }
    QMenu *popupMenu() const { return menu_; }

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
    QMenu *menu_ = nullptr;
};

class THardwareZeroValue : public QDialog
{
    Q_OBJECT
public:
    explicit THardwareZeroValue(QWidget *parent = nullptr);

    QLabel *LoadAdjustZeroLabel;
    SpinButton *LoadAdjustZeroCSpinBtn;
    QLabel *LoadValueStaticText;
    QLabel *DeforAdjustZeroLabel;
    SpinButton *DeforAdjustZeroCSpinBtn;
    QLabel *DeforValueStaticText;
    QLabel *Label11;
    QMenu *ZeroLoadAdjustIncPopupMenu;
    QAction *N11, *N21, *N51, *N1;
    QMenu *ZeroDeforAdjustIncPopupMenu;
    QAction *MenuItem1, *MenuItem2, *MenuItem3, *N2;

    int32_t LoadZeroStep = 1;
    int32_t DeforZeroStep = 1;

    void FormCreate();
    void FormShow();
    void LoadAdjustZeroCSpinBtnUpClick();
    void LoadAdjustZeroCSpinBtnDownClick();
    void DeforAdjustZeroCSpinBtnUpClick();
    void DeforAdjustZeroCSpinBtnDownClick();
    void N11Click() { LoadZeroStep = 1; }
    void N21Click() { LoadZeroStep = 2; }
    void N51Click() { LoadZeroStep = 5; }
    void MenuItem1Click() { DeforZeroStep = 1; }
    void MenuItem2Click() { DeforZeroStep = 2; }
    void MenuItem3Click() { DeforZeroStep = 5; }
    void N1Click();
    void N2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The force code of the current direction, or null for another direction.
    int32_t *loadCode() const;
    void setLoadCode(int32_t *code, int32_t value);
    void setDeforCode(int32_t value);
};

extern THardwareZeroValue *HardwareZeroValue;
