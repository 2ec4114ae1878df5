/*
 * Builds the batch range dialog and turns its three texts into one Range. Typed keys pass through
 * eventFilter to RangeEditKeyPress, which relies on bRangeEmpty, kept current by RangeEditChange.
 * OKBitBtnClick splits and converts the range, hands it to KeepRange and accepts; a refused range
 * leaves the dialog open, and cancelling skips all of this.
 */
#include "kovratest/specimens/MultiNewTableForm.h"

#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

const QString TMultiNewTable::ExampleText = QStringLiteral(
    "           例：如果需要输入编号范围为DORVAN2003-1-NO "
    "到DORVAN2003-10-NO10根试样信息，则其前导字符为DORVAN2003-,而变化部分为1-10,后缀字符为-NO。");

TMultiNewTable::TMultiNewTable(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MultiNewTable"));
    setWindowTitle(QStringLiteral("成批新建"));
    setFixedSize(380, 296);
    QFont dialogFont;
    dialogFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    GroupBox1 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("编号定义"));
    GroupBox1->setGeometry(8, 6, 364, 246);
    // Each row holds the addresses of the member pointers, so the loop below both creates the
    // controls and sets the members.
    const struct
    {
        QLabel **label;
        const char *labelName;
        const char *caption;
        QLineEdit **edit;
        const char *editName;
    } rows[] = {{&Label1, "Label1", "前导字符串(不变):", &ProEdit, "ProEdit"},
                {&Label2, "Label2", "变化部分(数字范围,例如1-10):", &RangeEdit, "RangeEdit"},
                {&Label3, "Label3", "后缀字符串(不变):", &EndEdit, "EndEdit"}};
    // Rows start at 22, 68 and 114, which leaves y at 160 for the example text under them.
    int y = 22;
    for (const auto &row : rows) {
        *row.label = NamedChild<QLabel>(GroupBox1, QLatin1String(row.labelName));
        (*row.label)->setText(QString::fromUtf8(row.caption));
        (*row.label)->setGeometry(12, y, 340, 18);
        *row.edit = NamedChild<QLineEdit>(GroupBox1, QLatin1String(row.editName));
        (*row.edit)->setGeometry(12, y + 18, 340, 22);
        y += 46;
    }
    Label4 = NamedChild<QLabel>(GroupBox1, QStringLiteral("Label4"));
    Label4->setText(ExampleText);
    Label4->setWordWrap(true);
    Label4->setStyleSheet(QStringLiteral("color: maroon"));
    Label4->setGeometry(12, y, 340, 72);

    BitBtn1 = NamedChild<QPushButton>(this, QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("帮助"));
    BitBtn1->setGeometry(8, 260, 80, 28);
    BitBtn1->setVisible(false);
    OKBitBtn = NamedChild<QPushButton>(this, QStringLiteral("OKBitBtn"));
    OKBitBtn->setText(QStringLiteral("确定"));
    OKBitBtn->setGeometry(206, 260, 80, 28);
    CancelBitBtn = NamedChild<QPushButton>(this, QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setText(QStringLiteral("取消"));
    CancelBitBtn->setGeometry(292, 260, 80, 28);
    // With auto-default off, Enter triggers OKBitBtn even while another button has the focus.
    for (QPushButton *button : {BitBtn1, OKBitBtn, CancelBitBtn})
        button->setAutoDefault(false);
    OKBitBtn->setDefault(true);
    setTabOrder(ProEdit, RangeEdit);
    setTabOrder(RangeEdit, EndEdit);
    setTabOrder(EndEdit, CancelBitBtn);
    setTabOrder(CancelBitBtn, OKBitBtn);

    RangeEdit->installEventFilter(this);
    connect(RangeEdit, &QLineEdit::textChanged, this, &TMultiNewTable::RangeEditChange);
    connect(OKBitBtn, &QPushButton::clicked, this, &TMultiNewTable::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMultiNewTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not reset the range state.
    if (!event->spontaneous())
        FormShow();
}

void TMultiNewTable::FormShow()
{
    bRangeEmpty = true;
}

bool TMultiNewTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != RangeEdit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter, Esc and Tab belong to the dialog; keys that type nothing to the edit.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Backspace: {
        // Backspace is passed as character 8, the code RangeEditKeyPress tests for; true then
        // swallows the key.
        QChar typed(8);
        RangeEditKeyPress(typed);
        return typed.isNull();
    }
    default:
        break;
    }
    if (key->text().isEmpty())
        return false;
    // One key event can carry several characters; a single refused one drops the whole event.
    for (QChar typed : key->text()) {
        RangeEditKeyPress(typed);
        if (typed.isNull())
            return true;
    }
    return false;
}

void TMultiNewTable::RangeEditKeyPress(QChar &key)
{
    // Looks at the text before the key takes effect: with "1-1" in the field a further '-' is
    // refused, while '0' gives "1-10".
    const bool hasDash = RangeEdit->text().contains(QLatin1Char('-'));
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool other = key == QChar(8) || key == QLatin1Char('*') || key == QLatin1Char('-');
    if (!digit && !other)
        key = QChar();
    else if (other && bRangeEmpty)
        key = QChar();
    else if (key == QLatin1Char('-') && hasDash)
        key = QChar();
}

void TMultiNewTable::RangeEditChange()
{
    // textChanged also fires for pasted or programmatically set text, so the flag stays right when
    // the key filter saw nothing.
    bRangeEmpty = RangeEdit->text().isEmpty();
}

void TMultiNewTable::OKBitBtnClick()
{
    const QString range = RangeEdit->text();
    if (range.isEmpty()) {
        MessageBox(QStringLiteral("请输入编号范围!"), QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    // Reads Range when called, not when defined; KeepRange is tested first because calling an
    // empty std::function throws.
    const auto keep = [this] {
        if (KeepRange)
            KeepRange(Range);
    };
    try {
        // For "1-10" dash is 1, giving "1" and "10". Without a dash, or with it in front, an empty
        // string is converted here. The assignment comes before the second conversion, so a
        // refusal there still leaves the new first number in Range.
        Range.from = StrToInt(dash > 0 ? range.left(dash) : QString());
        Range.to = StrToInt(range.mid(dash + 1));
    } catch (const EConvertError &e) {
        keep();
        // The range is refused; the operator stays in the dialog.
        ShowConvertError(e);
        return;
    }
    // Reached only once both numbers converted, so a refused range leaves the earlier prefix and
    // suffix in place.
    Range.prefix = ProEdit->text();
    Range.suffix = EndEdit->text();
    keep();
    // Comes last because the caller reads Range as soon as the modal run returns.
    accept();
}
