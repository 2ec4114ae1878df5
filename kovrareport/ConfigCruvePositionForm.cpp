/*
 * Edits the eight chart values that the main window keeps. The caller runs FormShow to copy them
 * into the edits and then shows the dialog. A press of OK parses the edits, compares the two
 * maxima with the chart's present axes and only after that writes back to the main window and
 * rescales its chart. The key filter looks at single typed characters, so whether a whole text is
 * a number is settled by the parsing at OK.
 */
#include "kovrareport/ConfigCruvePositionForm.h"

#include "kovrareport/KovraReportForm.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace kovrareport {

// Judges one character without its neighbours: "1.2.3" can be typed, and a minus sign cannot.
bool CurveEditAcceptsKey(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('.') ||
           key == QLatin1Char('\b');
}

TConfigCurvePosition::TConfigCurvePosition(TMainReport *owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("ConfigCurvePosition"));
    setWindowTitle(QStringLiteral("配置曲线"));
    // The filter installed here is what sends the edit's key presses through eventFilter. The edit
    // has no parent yet; it gets one when the grid of its group box takes it in.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    LeftEdit = edit("LeftEdit");
    TopEdit = edit("TopEdit");
    WidthEdit = edit("WidthEdit");
    HeightEdit = edit("HeightEdit");
    XValueEdit = edit("XValueEdit");
    YValueEdit = edit("YValueEdit");
    XMaxEdit = edit("XMaxEdit");
    YMaxEdit = edit("YMaxEdit");

    auto group = [](const QString &title, const std::array<std::pair<const char *, QLineEdit *>, 4> &rows) {
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout(box);
        for (int i = 0; i < 4; ++i) {
            auto *label = new QLabel(QString::fromUtf8(rows[size_t(i)].first));
            label->setBuddy(rows[size_t(i)].second);
            // Pairs fill the grid downwards, then to the right: i = 2 gives row 0, label column 2
            // and edit column 3, beside the first pair.
            grid->addWidget(label, i % 2, (i / 2) * 2);
            grid->addWidget(rows[size_t(i)].second, i % 2, (i / 2) * 2 + 1);
        }
        return box;
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(
        QStringLiteral("位置信息"),
        {{{"左边距：", LeftEdit}, {"上边距：", TopEdit}, {"宽度：", WidthEdit}, {"高度：", HeightEdit}}}));
    layout->addWidget(group(QStringLiteral("曲线信息"), {{{"X轴间距：", XValueEdit},
                                                          {"Y轴间距：", YValueEdit},
                                                          {"X轴最大值：", XMaxEdit},
                                                          {"Y轴最大值：", YMaxEdit}}}));
    auto *buttons = new QHBoxLayout;
    OkBitBtn = new QPushButton(QStringLiteral("确定"));
    OkBitBtn->setObjectName(QStringLiteral("OkBitBtn"));
    OkBitBtn->setDefault(true);
    CancelBitBtn = new QPushButton(QStringLiteral("取消"));
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    buttons->addStretch(1);
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(CancelBitBtn);
    layout->addLayout(buttons);
    connect(OkBitBtn, &QPushButton::clicked, this, [this] { OkBitBtnClick(); });
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(296, 183);
}

void TConfigCurvePosition::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The owner's centre less half the dialog's size gives the corner that makes both centres
    // meet: centre (400, 300) and a size of 296 by 183 give (253, 209).
    if (owner_ && !isMinimized())
        move(owner_->geometry().center() - rect().center());
}

// Has to be called before the dialog is run, as the constructor leaves the edits empty.
void TConfigCurvePosition::FormShow()
{
    LeftEdit->setText(IntToStr(owner_->CurveLeft));
    TopEdit->setText(IntToStr(owner_->CurveTop));
    WidthEdit->setText(IntToStr(owner_->CurveWidth));
    HeightEdit->setText(IntToStr(owner_->CurveHeight));
    // The single values widened, up to 15 significant digits: 2.3f shows as 2.29999995231628.
    XValueEdit->setText(FloatToStr(double(owner_->CurveXValue)));
    YValueEdit->setText(FloatToStr(double(owner_->CurveYValue)));
    XMaxEdit->setText(FloatToStr(double(owner_->CurveXMax)));
    YMaxEdit->setText(FloatToStr(double(owner_->CurveYMax)));
}

// Returning true swallows the key press before the edit sees it. Text that arrives without a key
// press, such as setText or a paste from the edit's context menu, is not filtered.
bool TConfigCurvePosition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without a character (arrows, Delete, Tab) are not typed characters.
        if (!text.isEmpty() && !CurveEditAcceptsKey(text.front()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TConfigCurvePosition::OkBitBtnClick()
{
    // The first edit that fails. Once it is set, the readers below stop parsing and give 0, so a
    // later failure cannot take its place.
    QLineEdit *bad = nullptr;
    auto integer = [&bad](QLineEdit *edit) {
        int value = 0;
        if (!bad && !TryStrToInt(edit->text(), value))
            bad = edit;
        return value;
    };
    auto single = [&bad](QLineEdit *edit) {
        double value = 0;
        // Text that parses as a double but yields no single value is refused like text that is no
        // number.
        std::optional<float> narrowed;
        if (!bad && (!TryStrToFloat(edit->text(), value) || !(narrowed = NarrowToFloat(value))))
            bad = edit;
        return narrowed.value_or(0.0f);
    };
    // Spacings keep one decimal: 2.26 is taken as 2.3.
    auto spacing = [&](QLineEdit *edit) {
        // Parsing comes first, so the rounding through text runs only on a value that was
        // accepted.
        const float typed = single(edit);
        return bad ? 0.0f : float(StrToFloat(FormatFloat(QStringLiteral("#0.#"), double(typed))));
    };
    // Separate statements fix the reading order, and with it which edit counts as the first bad
    // one.
    const int left = integer(LeftEdit);
    const int top = integer(TopEdit);
    const int width = integer(WidthEdit);
    const int height = integer(HeightEdit);
    const float xValue = spacing(XValueEdit);
    const float yValue = spacing(YValueEdit);
    const float xMax = single(XMaxEdit);
    const float yMax = single(YMaxEdit);
    // A maximum below the axis' present minimum (after zooming in) is no window.
    Chart *chart = owner_->MutiCurveChart;
    // The axes keep their minimum below and take only a new maximum: with a window starting at 20,
    // a maximum of 10 is refused.
    if (!bad && double(xMax) < chart->bottomAxis().minimum())
        bad = XMaxEdit;
    if (!bad && double(yMax) < chart->leftAxis().minimum())
        bad = YMaxEdit;
    if (bad) {
        MessageBox(QStringLiteral("请确认输入合法数据！"), QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
        bad->setFocus();
        bad->selectAll();
        return;
    }
    // Nothing is refused from here on, so the owner gets the eight values together or none of
    // them.
    owner_->CurveLeft = left;
    owner_->CurveTop = top;
    owner_->CurveWidth = width;
    owner_->CurveHeight = height;
    owner_->CurveXValue = xValue;
    owner_->CurveYValue = yValue;
    owner_->CurveXMax = xMax;
    owner_->CurveYMax = yMax;
    // A minimum left by zooming stays. The increments are reset afterwards because they are worked
    // out from the new window.
    chart->leftAxis().setMinMax(chart->leftAxis().minimum(), double(yMax));
    chart->bottomAxis().setMinMax(chart->bottomAxis().minimum(), double(xMax));
    owner_->ResetAxisIncrements();
    accept();
}

} // namespace kovrareport
