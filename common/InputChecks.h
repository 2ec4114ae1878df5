#pragma once
// Checks of an edit field's text and the key filter of every numeric edit:
// digits and Backspace pass, one "." and, where signs are allowed, one "+" or
// "-"; everything else typed is dropped. Only the presence of a point or sign
// anywhere in the text counts, not the caret; a selection the key replaces is
// no longer part of it. A pasted or dropped text is taken only when typing it
// would be.

#include <QObject>
#include <QString>

class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;

bool HasDecimalPoint(const QString &text);
// True when the text holds "+" or "-" anywhere.
bool HasSign(const QString &text);

// The filter's decision for one typed character (Backspace is QChar(8)).
// Without allowPoint the edit takes whole numbers only and "." is dropped.
// Without checkPoint "." always passes, however many the text holds (the
// force calibration's target: a second point shows as a conversion error).
bool NumericKeyAccepted(QChar key, const QString &currentText, bool allowSign, bool allowPoint = true,
                        bool checkPoint = true);

// The text as a key leaves it before the key goes in: `replaced` (the
// selection the key replaces) gone.
QString TextWithoutReplaced(const QString &text, const QString &replaced);

// Whether inserting `inserted` into `currentText` passes, each character
// checked as if typed in turn against the text as it will be: `replaced` (the
// selection the insert replaces) gone and the characters before it added.
// Nothing to insert passes.
bool NumericTextAccepted(const QString &inserted, const QString &currentText, const QString &replaced,
                         bool allowSign, bool allowPoint = true, bool checkPoint = true);

// The filter's decision for a key typed into the edit: against its text with
// the selection the key replaces gone.
bool EditKeyAccepted(QChar key, const QLineEdit &edit, bool allowSign, bool allowPoint = true,
                     bool checkPoint = true);

// The paste item of a line edit's standard context menu, found by its caption.
QAction *LineEditPasteAction(const QMenu &menu);

// Event filter for a QLineEdit (or any widget with a "text" property): drops
// typed characters the rule refuses. Keys that type nothing (arrows, Home,
// End, Delete, function keys), the edit shortcuts (select all, copy, cut,
// undo, redo), Tab and Escape reach the widget as before; Enter passes only
// when passEnter is set, for forms that act on it. A paste (keys, the
// context menu, the middle button) or a drop whose text typing would not
// give is refused whole.
class NumericKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit NumericKeyFilter(QObject *parent = nullptr, bool allowSign = false, bool passEnter = false,
                              bool allowPoint = true, bool checkPoint = true);

    // Installs a filter owned by the widget.
    static NumericKeyFilter *install(QObject *widget, bool allowSign = false, bool passEnter = false,
                                     bool allowPoint = true, bool checkPoint = true);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Pasting and dropping are refused, whatever the text.
    void setRefusePaste(bool refuse) { refusePaste_ = refuse; }

private:
    // Whether the rule takes `inserted` into the watched edit's text; the
    // first character replaces the selection where the insert does.
    bool accepts(const QString &inserted, const QObject *watched, bool replacesSelection) const;
    bool keyRefused(QObject *watched, const QKeyEvent *key) const;
    bool showContextMenu(QLineEdit *edit, QContextMenuEvent *event);
    bool allowSign_;
    bool passEnter_;
    bool allowPoint_;
    bool checkPoint_;
    bool refusePaste_ = false;
};
