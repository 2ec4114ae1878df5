/*
 * Fills a fixed-size dialog whose machine and card lines follow the codes held in SysPara. The
 * constructor only lays out the widgets with initial texts. A show then centres the window and
 * runs FormShow, which asks the two caption functions for the current wording. SysPara must
 * therefore be set before the dialog is shown. The buttons close the dialog or open the change
 * history on top of it.
 */
#include "kovratest/settings/AboutForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/settings/CalibrationDialog.h"
#include "kovratest/settings/ModifyRecordForm.h"
#include "platform/ModalDialog.h"
#include "platform/NamedChild.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <memory>

std::optional<QString> MachineTypeCaption(int32_t machineType)
{
    if (!FindCode(MachineTypes, machineType))
        return std::nullopt;
    return QStringLiteral("主机类型：") + NameOfCode(MachineTypes, machineType);
}

std::optional<QString> CardTypeCaption(int32_t cardType)
{
    // Answered before the table lookup, so card 0 gets this caption whether or not CardTypes has
    // an entry for it.
    if (cardType == 0)
        return QStringLiteral("板卡类型：无卡(演示版本)");
    if (!FindCode(CardTypes, cardType))
        return std::nullopt;
    return QStringLiteral("板卡类型：") + NameOfCode(CardTypes, cardType);
}

TAboutThisSoftWare::TAboutThisSoftWare(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutThisSoftWare"));
    setWindowTitle(QStringLiteral("关于本软件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 200);

    Image2 = Named(new QLabel(this), "Image2");
    Image2->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Image2->setGeometry(16, 16, 32, 32);
    Label1 = Named(new QLabel(QStringLiteral("KovraTest"), this), "Label1");
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(24);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setGeometry(64, 14, 300, 32);
    Label4 = Named(new QLabel(QStringLiteral("应用程序版本：2007.6.21"), this), "Label4");
    Label4->setGeometry(64, 56, 320, 20);
    // This text and the card text below stay visible when FormShow finds a code outside its table,
    // because the label is then not touched.
    MachineTypeLabel = Named(new QLabel(QStringLiteral("主机类型：电液式微机屏显万能试验机(不带位移)"), this),
                             "MachineTypeLabel");
    MachineTypeLabel->setGeometry(64, 80, 330, 20);
    CardTypeLabel = Named(new QLabel(QStringLiteral("板卡类型：RQ25"), this), "CardTypeLabel");
    CardTypeLabel->setGeometry(64, 104, 320, 20);
    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 134, 384, 4);
    BitBtn2 = Named(new QPushButton(QStringLiteral("修改记录..."), this), "BitBtn2");
    BitBtn2->setGeometry(196, 150, 96, 28);
    BitBtn1 = Named(new QPushButton(QStringLiteral("退出"), this), "BitBtn1");
    BitBtn1->setGeometry(300, 150, 84, 28);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutThisSoftWare::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutThisSoftWare::BitBtn2Click);
}

void TAboutThisSoftWare::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising. Leaving
    // here keeps the window where the user moved it.
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    FormShow();
}

void TAboutThisSoftWare::FormShow()
{
    if (const auto caption = MachineTypeCaption(SysPara->MachineType))
        MachineTypeLabel->setText(*caption);
    if (const auto caption = CardTypeCaption(SysPara->CardType))
        CardTypeLabel->setText(*caption);
}

void TAboutThisSoftWare::BitBtn1Click()
{
    accept();
}

void TAboutThisSoftWare::BitBtn2Click()
{
    // Freed when the handler returns. Deleting a child widget also takes it off its parent's list,
    // so the parent does not delete it a second time.
    const std::unique_ptr<TModifyRecord> history(new TModifyRecord(this));
    ShowModal(*history);
}
