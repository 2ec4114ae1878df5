#pragma once
// Checks of an edit field's text and the key filter of every numeric edit:
// digits and Backspace pass, one "." and, where signs are allowed, one "+" or
// "-"; everything else typed is dropped. Only the presence of a point or sign
// anywhere in the current text counts, not the caret or the selection.

#include <QObject>
#include <QString>

bool HasDecimalPoint(const QString &text);
// True when the text holds "+" or "-" anywhere.
bool HasSign(const QString &text);

// The filter's decision for one typed character (Backspace is QChar(8)).
// Without allowPoint the edit takes whole numbers only and "." is dropped.
// Without checkPoint "." always passes, however many the text holds (the
// force calibration's target: a second point shows as a conversion error).
bool NumericKeyAccepted(QChar key, const QString &currentText, bool allowSign, bool allowPoint = true,
                        bool checkPoint = true);

// Event filter for a QLineEdit (or any widget with a "text" property): drops
// typed characters the rule refuses. Keys that type nothing (arrows, Home,
// End, Delete, function keys) and Tab and Escape reach the widget as before;
// Enter passes only when passEnter is set, for forms that act on it.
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

    // Pasting is refused: its text would pass the rule unchecked.
    void setRefusePaste(bool refuse) { refusePaste_ = refuse; }

private:
    bool allowSign_;
    bool passEnter_;
    bool allowPoint_;
    bool checkPoint_;
    bool refusePaste_ = false;
};
