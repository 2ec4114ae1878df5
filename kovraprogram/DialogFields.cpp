/*
 * Shared behaviour for the editor's dialogs: filling on show, number conversion with an error
 * message, and filtering of typed characters. EditFloat and EditInteger both go through editValue,
 * which turns a conversion exception into an empty result the caller can test.
 */
#include "kovraprogram/DialogFields.h"

#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class KeyPressFilter : public QObject
{
public:
    KeyPressFilter(QObject *parent, std::function<bool(QChar)> keyPress)
        : QObject(parent), keyPress_(std::move(keyPress))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Returning true swallows the key before the edit sees it. Texts of any other length
            // pass unasked, including the empty text of an arrow key.
            if (text.size() == 1 && !keyPress_(text.front()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> keyPress_;
};

// Catches only EConvertError. The text is selected after the message, so typing replaces it.
template <typename T> std::optional<T> editValue(QLineEdit *edit, T (*convert)(const QString &))
{
    try {
        return convert(edit->text());
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        edit->setFocus();
        edit->selectAll();
        return std::nullopt;
    }
}

} // namespace

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

void EditorDialog::showEvent(QShowEvent *event)
{
    // Runs before the base handler, so the fields are filled by the time QDialog handles the
    // event.
    FormShow();
    QDialog::showEvent(event);
}

std::optional<double> EditFloat(QLineEdit *edit)
{
    return editValue<double>(edit, &StrToFloat);
}

std::optional<int> EditInteger(QLineEdit *edit)
{
    return editValue<int>(edit, &StrToInt);
}

void InstallKeyPress(QLineEdit *edit, std::function<bool(QChar)> keyPress)
{
    // The edit owns the filter, which therefore lives as long as the edit.
    edit->installEventFilter(new KeyPressFilter(edit, std::move(keyPress)));
}
