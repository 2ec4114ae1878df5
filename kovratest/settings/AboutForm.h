#pragma once
// The about box "关于本软件": the program, its version date, and the machine
// type and acquisition card the settings describe; "修改记录..." opens the
// change history. Created by the menu, shown modally, freed after.

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QFrame;

// "主机类型：" and "板卡类型：" with the name of the code (card 0: "无卡(演示版本)");
// nothing for a code outside the tables.
std::optional<QString> MachineTypeCaption(int32_t machineType);
std::optional<QString> CardTypeCaption(int32_t cardType);

class TAboutThisSoftWare : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutThisSoftWare(QWidget *owner = nullptr);

    QLabel *Image2;
    QLabel *Label1;
    QLabel *Label4;
    QLabel *MachineTypeLabel;
    QLabel *CardTypeLabel;
    QFrame *Bevel1;
    QPushButton *BitBtn2; // 修改记录...
    QPushButton *BitBtn1; // 退出

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
};
