#pragma once
// One service for every message box and input box the programs show. The
// forms call MessageBox()/InputBox(); tests install an answering double.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                                  MsgIcon icon) = 0;
    // Returns the typed text, or nothing when the user cancelled.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &initial, bool password) = 0;
    // A notice was shown (ShowNotice); it waits for no answer.
    virtual void noticeShown(const QString &, const QString &, MsgIcon) {}
};

// Shows a message; the answer is one of the buttons given.
MsgAnswer MessageBox(const QString &text, const QString &caption, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None);
// What an action that ran out of memory says before it stops and keeps what was there.
inline QString NoMemoryText()
{
    return QStringLiteral("内存不够!");
}

class QWidget;
// Shows a message that waits for nobody and blocks no other window: owned by
// owner, above it and deleted with it, and deleted when it is closed (its one
// button OK, Escape, the title bar's close). It takes no keyboard focus: the
// keys stay where the operator was. Returns the box; nothing while messages
// are quiet (then it is written as a quiet box is).
QWidget *ShowNotice(QWidget *owner, const QString &text, const QString &caption,
                    MsgIcon icon = MsgIcon::None);

// A notice over the window the operator is in (the active window, past any
// notice or box standing there), as a message that only informs becomes one
// during a run.
QWidget *ShowNoticeOverActive(const QString &text, const QString &caption,
                              MsgIcon icon = MsgIcon::None);

// While `when` says so (the program runs a test or a hand move), a message
// that only informs (OK alone) must not stand between the operator and the
// stop: MessageBox shows it as a notice over the active window and answers OK
// at once. Questions stay boxes. Returns the condition it replaces; nullptr:
// always boxes.
using NoticeCondition = bool (*)();
NoticeCondition SetInformAsNotice(NoticeCondition when);

// Shows a message that only informs, as MessageBox with OK alone does.
// Returns the notice it became, or nullptr (a box, closed by now; quiet).
QWidget *Inform(const QString &text, const QString &caption, MsgIcon icon = MsgIcon::None);

// For a message raised again and again by a timer: one at a time. While its
// box waits (a timer fires under a modal box too) or its notice stands, the
// next one is not shown. Its notice stands until the operator closes it,
// whatever window closes meanwhile.
class OneMessageAtATime
{
public:
    bool standing() const;
    void inform(const QString &text, const QString &caption, MsgIcon icon);

private:
    bool waiting_ = false;
    QPointer<QWidget> notice_;
};

class EConvertError;
// A text refused as no number, as every input reports it.
void ShowConvertError(const EConvertError &error);

// A number its edit takes at every change of its text, while the operator
// types it. The empty text gives `empty`; the start of a number
// (IsNumberStart) gives nothing and says nothing: the next key may make it
// one. Any other text that is no number gives nothing after the conversion
// error, and sets *refused where given.
std::optional<double> TypedFloat(const QString &text, std::optional<double> empty = std::nullopt,
                                 bool *refused = nullptr);
std::optional<int> TypedInteger(const QString &text);

class QLineEdit;
// The number an edit holds when its dialog stores it or computes from it (OK,
// Enter, a calibration), whatever value its typing left behind: a text that
// is no number (the start of one, the empty text unless `empty` is given, any
// other) gives nothing after one box that names the field by `label`, and the
// edit takes the focus.
std::optional<double> FieldFloat(QLineEdit *edit, const QString &label,
                                 std::optional<double> empty = std::nullopt);
std::optional<int> FieldInteger(QLineEdit *edit, const QString &label);

std::optional<QString> InputBox(const QString &caption, const QString &prompt, const QString &initial = {},
                                bool password = false);

// While one lives, nothing is shown: every message box, input box and modal
// dialog (ShowModal) writes what it would show to the standard error output
// and gets the answer that does nothing (No, Cancel; OK where it is the only
// button; no text). For a way out of the program that nobody may be there to
// answer, whatever service is installed.
class QuietMessages
{
public:
    QuietMessages();
    ~QuietMessages();
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;
};
bool MessagesQuiet();
// What a quiet box or dialog writes: one line to the standard error output.
void WriteQuietMessage(const QString &caption, const QString &text);

// While one lives, what quiet boxes and dialogs would say is kept here, not
// written: the caller says it once, with what it gave up (WriteDropped).
// What it did not take is written as usual when it goes.
class KeptQuietMessages
{
public:
    KeptQuietMessages();
    ~KeptQuietMessages();
    KeptQuietMessages(const KeptQuietMessages &) = delete;
    KeptQuietMessages &operator=(const KeptQuietMessages &) = delete;
    // The texts kept so far, joined, each once; they are not written afterwards.
    QString take();

private:
    friend void WriteQuietMessage(const QString &caption, const QString &text);
    std::vector<std::pair<QString, QString>> kept_; // caption, text
    KeptQuietMessages *outer_;
};

// What a way out nobody answers gave up and why, as one line on the standard
// error output in the one pattern "<program>: dropped <what>: <why>".
void WriteDropped(const QString &what, const QString &why);

// Installs another service (nullptr restores the widget service). The caller keeps ownership.
void setMessageService(MessageService *service);
MessageService *messageService();

// Test double: records every message and answers from a queue (default answer when empty).
class AnsweringMessageService : public MessageService
{
public:
    struct Shown {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
        bool notice = false; // shown as a notice (it waited for nobody)
    };

    AnsweringMessageService();
    ~AnsweringMessageService() override;

    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial,
                                     bool password) override;
    // Recorded with the boxes (as OK); the notice itself is shown as usual.
    void noticeShown(const QString &text, const QString &caption, MsgIcon icon) override;

    std::vector<Shown> shown;
    QStringList prompts;
    std::deque<MsgAnswer> answers;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    std::deque<std::optional<QString>> inputs;

    QStringList texts() const;

private:
    MessageService *previous_;
};
