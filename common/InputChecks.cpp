/*
 * Decides which characters may enter a numeric edit and enforces that on the widget's events. The
 * filter checks typed keys, pastes and drops with NumericTextAccepted, which plays the insert
 * through one character at a time using NumericKeyAccepted. Its handlers return true to swallow an
 * event and false to let the widget act on it. Text, selection and clipboard are read afresh for
 * each event; only the rule's settings are stored.
 */
#include "common/InputChecks.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVariant>

bool HasDecimalPoint(const QString &text)
{
    return text.contains(u'.');
}

bool HasSign(const QString &text)
{
    return text.contains(u'+') || text.contains(u'-');
}

// Removes one occurrence at most; an empty or absent `replaced` leaves the text unchanged. With
// ".5" selected in "12.5" the result is "12", so a new point may be typed.
QString TextWithoutReplaced(const QString &text, const QString &replaced)
{
    QString rest = text;
    // Which occurrence goes does not matter: only what the text holds counts.
    if (const qsizetype at = replaced.isEmpty() ? -1 : rest.indexOf(replaced); at >= 0)
        rest.remove(at, replaced.size());
    return rest;
}

bool NumericKeyAccepted(QChar key, const QString &currentText, bool allowSign, bool allowPoint,
                        bool checkPoint)
{
    if ((key >= u'0' && key <= u'9') || key == QChar(8))
        return true;
    // With checkPoint, "." is refused in "1.5" but passes in "15"; allowPoint false refuses it in
    // both.
    if (key == u'.')
        return allowPoint && (!checkPoint || !HasDecimalPoint(currentText));
    if (key == u'+' || key == u'-')
        return allowSign && !HasSign(currentText);
    return false;
}

bool NumericTextAccepted(const QString &inserted, const QString &currentText, const QString &replaced,
                         bool allowSign, bool allowPoint, bool checkPoint)
{
    QString text = TextWithoutReplaced(currentText, replaced);
    // The growing text makes the insert count against itself: "1.2.3" into an empty edit fails at
    // the second point, when text is already "1.2". One refused character refuses the whole
    // insert.
    for (const QChar c : inserted) {
        // Backspace passes as a key, but a pasted one would stand in the text.
        if (c == QChar(8) || !NumericKeyAccepted(c, text, allowSign, allowPoint, checkPoint))
            return false;
        text += c; // where it goes does not matter: only what the text holds counts
    }
    return true;
}

bool EditKeyAccepted(QChar key, const QLineEdit &edit, bool allowSign, bool allowPoint, bool checkPoint)
{
    return NumericKeyAccepted(key, TextWithoutReplaced(edit.text(), edit.selectedText()), allowSign,
                              allowPoint, checkPoint);
}

// Matches the start only, because Qt may append a tab and the shortcut to the caption. The lookup
// uses QLineEdit's own translation context, so it follows the installed language. Returns null
// when no item matches.
QAction *LineEditPasteAction(const QMenu &menu)
{
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction *action : menu.actions())
        if (action->text().startsWith(caption))
            return action;
    return nullptr;
}

NumericKeyFilter::NumericKeyFilter(QObject *parent, bool allowSign, bool passEnter, bool allowPoint,
                                   bool checkPoint)
    : QObject(parent), allowSign_(allowSign), passEnter_(passEnter), allowPoint_(allowPoint),
      checkPoint_(checkPoint)
{
}

NumericKeyFilter *NumericKeyFilter::install(QObject *widget, bool allowSign, bool passEnter, bool allowPoint,
                                            bool checkPoint)
{
    // The widget is the parent, so it deletes the filter; callers must not.
    auto *filter = new NumericKeyFilter(widget, allowSign, passEnter, allowPoint, checkPoint);
    widget->installEventFilter(filter);
    return filter;
}

// The text comes from the "text" property, so other widgets work too, but a selection is known
// only for a QLineEdit; elsewhere the whole text counts.
bool NumericKeyFilter::accepts(const QString &inserted, const QObject *watched, bool replacesSelection) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(watched);
    const QString replaced = replacesSelection && edit ? edit->selectedText() : QString();
    return NumericTextAccepted(inserted, watched->property("text").toString(), replaced, allowSign_,
                               allowPoint_, checkPoint_);
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyRefused(watched, static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            return showContextMenu(edit, static_cast<QContextMenuEvent *>(event));
        break;
    case QEvent::MouseButtonRelease: {
        // X11 pastes the selection at the middle button.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QClipboard *clipboard = QGuiApplication::clipboard();
        // A middle-button paste goes in at the click and leaves the selected text standing, so the
        // selection still counts against the rule.
        if (mouse->button() == Qt::MiddleButton && clipboard->supportsSelection())
            return refusePaste_ || !accepts(clipboard->text(QClipboard::Selection), watched, false);
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (refusePaste_ || !accepts(drop->mimeData()->text(), watched, false)) {
            // Ignoring the drop tells the drag source that nothing was taken; returning true keeps
            // it from the edit.
            drop->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool NumericKeyFilter::showContextMenu(QLineEdit *edit, QContextMenuEvent *event)
{
    // The edit's own menu, its 粘贴 offered only for a text the rule takes.
    QMenu *menu = edit->createStandardContextMenu();
    // Without a menu the event goes on to the edit itself.
    if (!menu)
        return false;
    if (QAction *paste = LineEditPasteAction(*menu);
        paste && (refusePaste_ || !accepts(QGuiApplication::clipboard()->text(), edit, true)))
        paste->setEnabled(false);
    // popup() returns at once, so the menu must delete itself on closing. Returning true then
    // stops the edit from opening a second menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
}

bool NumericKeyFilter::keyRefused(QObject *watched, const QKeyEvent *key) const
{
    if (key->matches(QKeySequence::Paste))
        return refusePaste_ || !accepts(QGuiApplication::clipboard()->text(), watched, true);
    // They type a control character, which the rule would drop.
    for (const auto shortcut : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(shortcut))
            return false;
    // These keys can carry control characters as text (Enter gives a carriage return), which the
    // rule would refuse, so they are decided by key code first. Backspace must be let through
    // here, since NumericTextAccepted refuses its character.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !passEnter_;
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    const QString typed = key->text();
    if (typed.isEmpty())
        return false; // moves the caret or is a function key: nothing is typed
    // Typing replaces the selection, so a "." typed over a selected "." passes.
    return !accepts(typed, watched, true);
}
