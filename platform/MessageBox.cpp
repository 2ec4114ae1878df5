#include "platform/MessageBox.h"

#include "platform/NumberFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

namespace {

// A question of two answers has no third way out: Escape and the title
// bar's close would count as 否 where nobody chose it (Qt makes 否 the escape
// button again at every show, so clearing it does not hold). The end of the
// program still ends the box's loop; what it returns then is no answer.
class TwoAnswerBox : public QMessageBox
{
public:
    TwoAnswerBox(QWidget *parent, bool twoAnswers) : QMessageBox(parent), twoAnswers_(twoAnswers) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (twoAnswers_ && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (twoAnswers_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool twoAnswers_;
};

const char *const NoticeProperty = "kovraNotice";

// A notice goes when its owner closes it, whatever stands over it: a box or
// an input box is owned by the notice's own owner instead.
QWidget *boxOwner()
{
    QWidget *owner = QApplication::activeWindow();
    while (owner && owner->property(NoticeProperty).toBool())
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

// A notice over a box or an input box would go with it when it is answered:
// it is owned by the window under them.
QWidget *noticeOwner()
{
    QWidget *owner = boxOwner();
    while (owner && (qobject_cast<QMessageBox *>(owner) || qobject_cast<QInputDialog *>(owner)))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

void dressBox(QMessageBox &box, const QString &text, const QString &caption, MsgIcon icon)
{
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
}

class WidgetMessageService : public MessageService
{
public:
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        TwoAnswerBox box(boxOwner(), buttons == MsgButtons::YesNo);
        dressBox(box, text, caption, icon);
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case MsgButtons::Ok: set = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(set);
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        default: return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
        }
    }

    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial,
                                     bool password) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(
            boxOwner(), caption, prompt, password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
};

WidgetMessageService widgetService;
MessageService *current = nullptr;
int quietLevel = 0;
NoticeCondition informAsNotice = nullptr;

bool informsAsNotice()
{
    return informAsNotice && informAsNotice();
}

// The answer of a box nobody saw: never a yes.
MsgAnswer quietAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: break;
    }
    return MsgAnswer::Cancel;
}

} // namespace

void setMessageService(MessageService *service) { current = service; }

MessageService *messageService() { return current ? current : &widgetService; }

QuietMessages::QuietMessages() { ++quietLevel; }

QuietMessages::~QuietMessages() { --quietLevel; }

bool MessagesQuiet() { return quietLevel > 0; }

namespace {

KeptQuietMessages *keeping = nullptr;

void writeLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void WriteQuietMessage(const QString &caption, const QString &text)
{
    if (keeping) {
        keeping->kept_.emplace_back(caption, text);
        return;
    }
    // The program's name first; a caption that is that name once only.
    QString line = QCoreApplication::applicationName();
    if (!caption.isEmpty() && caption != line)
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + caption;
    writeLine(line + QStringLiteral(": ") + text);
}

KeptQuietMessages::KeptQuietMessages() : outer_(std::exchange(keeping, this)) {}

KeptQuietMessages::~KeptQuietMessages()
{
    keeping = outer_;
    for (const auto &[caption, text] : kept_)
        WriteQuietMessage(caption, text);
}

QString KeptQuietMessages::take()
{
    QStringList texts;
    for (const auto &kept : std::exchange(kept_, {}))
        texts << kept.second;
    // The same news from two steps (a stop's save and the way out's) once.
    texts.removeDuplicates();
    return texts.join(QLatin1Char(' '));
}

void WriteDropped(const QString &what, const QString &why)
{
    // One line whatever the texts hold, so that a log reader matches each.
    const auto oneLine = [](QString text) {
        return text.replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    writeLine(QCoreApplication::applicationName() + QStringLiteral(": dropped ") + oneLine(what) +
              QStringLiteral(": ") + oneLine(why));
}

MsgAnswer MessageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon)
{
    if (MessagesQuiet()) {
        WriteQuietMessage(caption, text);
        return quietAnswer(buttons);
    }
    if (buttons == MsgButtons::Ok && informsAsNotice()) {
        ShowNoticeOverActive(text, caption, icon);
        return MsgAnswer::Ok;
    }
    return messageService()->showMessage(text, caption, buttons, icon);
}

NoticeCondition SetInformAsNotice(NoticeCondition when)
{
    return std::exchange(informAsNotice, when);
}

QWidget *ShowNoticeOverActive(const QString &text, const QString &caption, MsgIcon icon)
{
    return ShowNotice(noticeOwner(), text, caption, icon);
}

QWidget *Inform(const QString &text, const QString &caption, MsgIcon icon)
{
    if (!MessagesQuiet() && informsAsNotice())
        return ShowNoticeOverActive(text, caption, icon);
    MessageBox(text, caption, MsgButtons::Ok, icon);
    return nullptr;
}

bool OneMessageAtATime::standing() const
{
    // A notice closed stands no more, while its deletion waits for the loop.
    return waiting_ || (notice_ && notice_->isVisible());
}

namespace {

// A notice that stays until the operator closes it: when the window it
// stands over closes (a dialog freed on closing would take it along), it
// passes to the window that owns that one and stands there. The outermost
// window takes it along: that is the program's end.
class KeptOverClosingWindows : public QObject
{
public:
    explicit KeptOverClosingWindows(QWidget *notice) : QObject(notice), notice_(notice)
    {
        watch(notice->parentWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window minimised by the window system has not closed.
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous())
            handOver();
        return false;
    }

private:
    void watch(QWidget *owner)
    {
        if (owner_)
            owner_->removeEventFilter(this);
        owner_ = owner;
        if (owner_)
            owner_->installEventFilter(this);
    }

    void handOver()
    {
        QWidget *next = owner_->parentWidget() ? owner_->parentWidget()->window() : nullptr;
        if (!next)
            return;
        // The new owner shows it again unless the operator has closed it.
        const bool standing = !notice_->isHidden();
        notice_->setParent(next, notice_->windowFlags());
        watch(next);
        if (standing)
            notice_->show();
    }

    QWidget *notice_;
    QPointer<QWidget> owner_;
};

} // namespace

void OneMessageAtATime::inform(const QString &text, const QString &caption, MsgIcon icon)
{
    waiting_ = true;
    notice_ = Inform(text, caption, icon);
    waiting_ = false;
    if (notice_)
        new KeptOverClosingWindows(notice_);
}

QWidget *ShowNotice(QWidget *owner, const QString &text, const QString &caption, MsgIcon icon)
{
    if (MessagesQuiet()) {
        WriteQuietMessage(caption, text);
        return nullptr;
    }
    messageService()->noticeShown(text, caption, icon);
    // The same notice still standing over that window is raised again: a
    // command repeated under its notice does not pile up copies of it.
    const QList<QWidget *> over = owner ? owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                                        : QApplication::topLevelWidgets();
    for (QWidget *w : over) {
        auto *standing = qobject_cast<QMessageBox *>(w);
        if (standing && standing->property(NoticeProperty).toBool() && standing->parentWidget() == owner &&
            standing->isVisible() && standing->text() == text) {
            standing->raise();
            return standing;
        }
    }
    auto *box = new QMessageBox(owner);
    box->setProperty(NoticeProperty, true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    dressBox(*box, text, caption, icon);
    box->setStandardButtons(QMessageBox::Ok);
    box->show();
    return box;
}

void ShowConvertError(const EConvertError &error)
{
    MessageBox(error.message(), QStringLiteral("错误"), MsgButtons::Ok, MsgIcon::Error);
}

namespace {

template <typename Number>
std::optional<Number> typedNumber(const QString &text, std::optional<Number> empty, bool *refused,
                                  Number (*convert)(const QString &))
{
    if (text.isEmpty())
        return empty;
    if (IsNumberStart(text))
        return std::nullopt;
    try {
        return convert(text);
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        if (refused)
            *refused = true;
        return std::nullopt;
    }
}

} // namespace

std::optional<double> TypedFloat(const QString &text, std::optional<double> empty, bool *refused)
{
    return typedNumber(text, empty, refused, &StrToFloat);
}

std::optional<int> TypedInteger(const QString &text)
{
    return typedNumber<int>(text, std::nullopt, nullptr, &StrToInt);
}

namespace {

template <typename Number>
std::optional<Number> fieldNumber(QLineEdit *edit, const QString &label, std::optional<Number> empty,
                                  Number (*convert)(const QString &))
{
    const QString text = edit->text();
    if (text.isEmpty() && empty)
        return empty;
    try {
        return convert(text);
    } catch (const EConvertError &error) {
        ShowConvertError(EConvertError(label + QStringLiteral("：") + error.message()));
        edit->setFocus();
        return std::nullopt;
    }
}

} // namespace

std::optional<double> FieldFloat(QLineEdit *edit, const QString &label, std::optional<double> empty)
{
    return fieldNumber(edit, label, empty, &StrToFloat);
}

std::optional<int> FieldInteger(QLineEdit *edit, const QString &label)
{
    return fieldNumber<int>(edit, label, std::nullopt, &StrToInt);
}

std::optional<QString> InputBox(const QString &caption, const QString &prompt, const QString &initial,
                                bool password)
{
    if (MessagesQuiet()) {
        WriteQuietMessage(caption, prompt);
        return std::nullopt;
    }
    return messageService()->inputText(caption, prompt, initial, password);
}

AnsweringMessageService::AnsweringMessageService() : previous_(current) { setMessageService(this); }

AnsweringMessageService::~AnsweringMessageService() { setMessageService(previous_); }

MsgAnswer AnsweringMessageService::showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                                               MsgIcon icon)
{
    shown.push_back({text, caption, buttons, icon});
    if (answers.empty())
        return defaultAnswer;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> AnsweringMessageService::inputText(const QString &caption, const QString &prompt,
                                                          const QString &initial, bool)
{
    prompts << (caption + ": " + prompt);
    if (inputs.empty())
        return initial;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

void AnsweringMessageService::noticeShown(const QString &text, const QString &caption, MsgIcon icon)
{
    shown.push_back({text, caption, MsgButtons::Ok, icon, true});
}

QStringList AnsweringMessageService::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}
