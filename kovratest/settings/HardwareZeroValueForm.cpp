/*
 * Moves the amplifiers' offset codes, which live in SysPara, and sends them to the card's
 * converters. An arrow click runs the SpinButton's callback, which passes the current code through
 * the step rule and hands the result to setLoadCode or setDeforCode; these store it, write the
 * port and refresh the label. The force side asks loadCode which of the two direction codes is
 * meant, at the moment of the click. The right-click menus only change the step size, except for
 * their last entry, which sets the code to 128 through the same setters.
 */
#include "kovratest/settings/HardwareZeroValueForm.h"

#include "common/SysPara.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/machine/CardIo.h"
#include "platform/NamedChild.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

THardwareZeroValue *HardwareZeroValue = nullptr;

// The sum is taken in 64 bits so that a huge code cannot overflow before the comparison. From 254
// a step of 1 gives 255, but a step of 2 would give 256 and leaves 254.
int32_t ZeroCodeStepUp(int32_t code, int32_t step)
{
    return int64_t(code) + step < 256 ? code + step : code;
}

// From 5 a step of 5 gives 0; from 3 the same step is refused and 3 stays, so a code that starts
// at 0 or above never turns negative.
int32_t ZeroCodeStepDown(int32_t code, int32_t step)
{
    return code >= step ? code - step : code;
}

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    // Auto-repeat makes a held arrow emit clicked again and again, so one long press takes many
    // steps, and each one runs the whole callback.
    for (QToolButton *b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    // The callback is looked up at the click, so the owner may set it after construction; the test
    // is needed because calling an empty std::function throws.
    connect(up_, &QToolButton::clicked, this, [this] {
        if (OnUpClick)
            OnUpClick();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (OnDownClick)
            OnDownClick();
    });
}

// The arrow buttons do not handle the context menu event themselves, so a right click on them
// arrives here. Without a menu nothing opens, and popup returns at once instead of waiting for a
// choice.
void SpinButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (menu_)
        menu_->popup(event->globalPos());
}

THardwareZeroValue::THardwareZeroValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HardwareZeroValue"));
    setWindowTitle(QStringLiteral("硬件调零"));
    // CustomizeWindowHint switches off the default decorations, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(300, 170);

    // Builds one line of the window, with everything placed relative to top, and returns the three
    // widgets in the order in which std::tie takes them below.
    const auto row = [this](int top, const char *labelName, const QString &caption, const char *spinName,
                            const QString &hint, const char *valueName) {
        auto *label = Named(new QLabel(caption, this), labelName);
        label->setGeometry(16, top + 8, 110, 20);
        auto *spin = Named(new SpinButton(this), spinName);
        spin->setToolTip(hint);
        spin->setGeometry(130, top, 24, 36);
        auto *value = Named(new QLabel(QStringLiteral("0"), this), valueName);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignCenter);
        value->setGeometry(164, top + 6, 60, 24);
        return std::tuple{label, spin, value};
    };
    // Both rows must exist before the menus are built, because menu() attaches itself to the spin
    // button these assignments fill in.
    std::tie(LoadAdjustZeroLabel, LoadAdjustZeroCSpinBtn, LoadValueStaticText) =
        row(12, "LoadAdjustZeroLabel", QStringLiteral("力硬件调零："), "LoadAdjustZeroCSpinBtn",
            QStringLiteral("试验力硬件调零"), "LoadValueStaticText");
    std::tie(DeforAdjustZeroLabel, DeforAdjustZeroCSpinBtn, DeforValueStaticText) =
        row(56, "DeforAdjustZeroLabel", QStringLiteral("变形硬件调零："), "DeforAdjustZeroCSpinBtn",
            QStringLiteral("变形硬件调零"), "DeforValueStaticText");

    Label11 = Named(new QLabel(QStringLiteral("建议清除各档位软件零点以后, 切换至最小档进行硬件调零"), this),
                    "Label11");
    Label11->setWordWrap(true);
    Label11->setStyleSheet(QStringLiteral("color: #800000;"));
    Label11->setGeometry(16, 104, 268, 52);

    // The three arrays run in parallel: position k gives the object name, the member to fill and
    // the handler for text k. Positions 0 to 2 choose a step, position 3 centres the code.
    const auto menu = [this](const char *name, SpinButton *spin, std::array<const char *, 4> items,
                             std::array<QAction **, 4> actions,
                             std::array<void (THardwareZeroValue::*)(), 4> handlers) {
        auto *m = Named(new QMenu(this), name);
        const QString texts[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                 QStringLiteral("居中")};
        for (size_t k = 0; k < 4; ++k) {
            *actions[k] = m->addAction(texts[k]);
            (*actions[k])->setObjectName(QString::fromLatin1(items[k]));
            connect(*actions[k], &QAction::triggered, this, handlers[k]);
        }
        // The spin button keeps only the pointer; the menu is a child of the dialog and is deleted
        // with it.
        spin->setPopupMenu(m);
        return m;
    };
    ZeroLoadAdjustIncPopupMenu = menu("ZeroLoadAdjustIncPopupMenu", LoadAdjustZeroCSpinBtn,
                                      {"N11", "N21", "N51", "N1"}, {&N11, &N21, &N51, &N1},
                                      {&THardwareZeroValue::N11Click, &THardwareZeroValue::N21Click,
                                       &THardwareZeroValue::N51Click, &THardwareZeroValue::N1Click});
    ZeroDeforAdjustIncPopupMenu =
        menu("ZeroDeforAdjustIncPopupMenu", DeforAdjustZeroCSpinBtn,
             {"MenuItem1", "MenuItem2", "MenuItem3", "N2"}, {&MenuItem1, &MenuItem2, &MenuItem3, &N2},
             {&THardwareZeroValue::MenuItem1Click, &THardwareZeroValue::MenuItem2Click,
              &THardwareZeroValue::MenuItem3Click, &THardwareZeroValue::N2Click});

    LoadAdjustZeroCSpinBtn->OnUpClick = [this] { LoadAdjustZeroCSpinBtnUpClick(); };
    LoadAdjustZeroCSpinBtn->OnDownClick = [this] { LoadAdjustZeroCSpinBtnDownClick(); };
    DeforAdjustZeroCSpinBtn->OnUpClick = [this] { DeforAdjustZeroCSpinBtnUpClick(); };
    DeforAdjustZeroCSpinBtn->OnDownClick = [this] { DeforAdjustZeroCSpinBtnDownClick(); };

    FormCreate();
    HardwareZeroValue = this;
    // destroyed comes from the QObject destructor, when the dialog part is already gone, so self
    // is only compared and never dereferenced. The comparison keeps a newer window's pointer
    // intact.
    connect(this, &QObject::destroyed, [self = this] {
        if (HardwareZeroValue == self)
            HardwareZeroValue = nullptr;
    });
}

void THardwareZeroValue::FormCreate()
{
    LoadZeroStep = 1;
    DeforZeroStep = 1;
}

// Spontaneous show events come from the window system, for example when the window is restored;
// only a show by the program reloads the values.
void THardwareZeroValue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Shows the stored codes without writing any port. With a loading direction other than 1 or 2 the
// force label keeps its last text. For machine type 6 the force caption speaks of torque and the
// deformation row is hidden; for type 7 that row is captioned as pressure.
void THardwareZeroValue::FormShow()
{
    const SYSPARA &sp = *SysPara;
    if (const int32_t *code = loadCode())
        LoadValueStaticText->setText(QString::number(*code));
    DeforValueStaticText->setText(QString::number(sp.DeforHardwareZero));
    if (sp.MachineType == 6) {
        LoadAdjustZeroLabel->setText(QStringLiteral("扭距硬件调零："));
        DeforAdjustZeroLabel->hide();
        DeforAdjustZeroCSpinBtn->hide();
        DeforValueStaticText->hide();
    } else if (sp.MachineType == 7) {
        DeforAdjustZeroLabel->setText(QStringLiteral("压力硬件调零："));
    }
}

// Returns a pointer into SysPara, so the setter changes the shared code in place. It is fetched
// anew for every click, which lets the buttons follow a change of direction while the window is
// open.
int32_t *THardwareZeroValue::loadCode() const
{
    SYSPARA &sp = *SysPara;
    if (sp.LoadDirection == 1)
        return &sp.TensionHardwareZero;
    if (sp.LoadDirection == 2)
        return &sp.CompressHardwareZero;
    return nullptr;
}

// code must not be null; the callers test loadCode first. On a card type without these ports the
// value is still stored and shown.
void THardwareZeroValue::setLoadCode(int32_t *code, int32_t value)
{
    *code = value;
    // Written whether it changed or not: the converter takes the low byte.
    if (const auto ports = HardwareZeroPortsFor(SysPara->CardType))
        PortOut(ports->load, uint8_t(value));
    LoadValueStaticText->setText(QString::number(value));
}

// There is one deformation code for both loading directions, so no lookup and no null test is
// needed. The port is written even when a step was refused and the value is the old one.
void THardwareZeroValue::setDeforCode(int32_t value)
{
    SysPara->DeforHardwareZero = value;
    if (const auto ports = HardwareZeroPortsFor(SysPara->CardType))
        PortOut(ports->defor, uint8_t(value));
    DeforValueStaticText->setText(QString::number(value));
}

// Without a current force code the click does nothing; a refused step still goes through
// setLoadCode and sends the same code again.
void THardwareZeroValue::LoadAdjustZeroCSpinBtnUpClick()
{
    if (int32_t *code = loadCode())
        setLoadCode(code, ZeroCodeStepUp(*code, LoadZeroStep));
}

void THardwareZeroValue::LoadAdjustZeroCSpinBtnDownClick()
{
    if (int32_t *code = loadCode())
        setLoadCode(code, ZeroCodeStepDown(*code, LoadZeroStep));
}

void THardwareZeroValue::DeforAdjustZeroCSpinBtnUpClick()
{
    setDeforCode(ZeroCodeStepUp(SysPara->DeforHardwareZero, DeforZeroStep));
}

void THardwareZeroValue::DeforAdjustZeroCSpinBtnDownClick()
{
    setDeforCode(ZeroCodeStepDown(SysPara->DeforHardwareZero, DeforZeroStep));
}

// 128 is the middle of the 0 to 255 range, leaving about equal room both ways. The chosen step
// size stays as it is.
void THardwareZeroValue::N1Click()
{
    if (int32_t *code = loadCode())
        setLoadCode(code, 128);
}

void THardwareZeroValue::N2Click()
{
    setDeforCode(128);
}
