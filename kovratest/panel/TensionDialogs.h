#pragma once
// The further settings of the tension page (TMoreCtrPara: pre-load speed,
// extensometer to displacement, automatic separation stage) and of the dial
// panel (TAutoTakeDefor: when and how the extensometer is removed during a
// test). "确定" checks every number before it stores any; "取消" stores nothing.
// Both write TESTPARAMETER's settings and arm the run-time removal flag.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TMoreCtrPara : public QDialog
{
    Q_OBJECT
public:
    explicit TMoreCtrPara(QWidget *owner = nullptr);

    QLineEdit *LoadInitSpeedEdit;
    QCheckBox *AutoJumpTwoCheckBox;
    QLineEdit *JumpValueEdit2;
    QCheckBox *AutoJumpThreeCheckBox;
    QRadioButton *JumpValueRadioBtn3_1;
    QLineEdit *JumpValueEdit3_1;
    QRadioButton *JumpValueRadioBtn3_2;
    QLineEdit *JumpValueEdit3_2;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void FormShow();
    // False, storing nothing, when an edit holds no number.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *splitGroup_;
};

class TAutoTakeDefor : public QDialog
{
    Q_OBJECT
public:
    explicit TAutoTakeDefor(QWidget *owner = nullptr);

    QCheckBox *AutoRunByValueCheckBox;
    QLineEdit *AutoRunByValueEdit;
    QCheckBox *AutoJumpTwoCheckBox;
    QRadioButton *AutoTakeDeforByDeforValueRadioBtn;
    QLineEdit *DeforJumpValueEdit;
    QRadioButton *AutoTakeDeforByLoadValueRadioBtn;
    QLineEdit *LoadJumpValueEdit;
    QRadioButton *AutoTakeDeforByCalRadioBtn;
    QCheckBox *AutoTakeDeforToStrokeCheckBox;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void FormShow();
    void AutoJumpTwoCheckBoxClick();
    // False, storing nothing, when an edit holds no number.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *rulesGroup_;
    QString shownAutoRunText_; // the share as shown, kept when the disabled edit is unchanged
};

// A settings dialog created for one showing and freed afterwards.
template <typename Dialog> void ShowSettingsDialog(QWidget *owner)
{
    Dialog dialog(owner);
    dialog.exec();
}
