#pragma once
// The operator typing a number into an edit that takes its value at every
// change of its text: over a selected value, into an emptied field, a sign
// first. No key on the way is an error, and none is lost.

#include <QLineEdit>
#include <QTest>

#include <functional>

struct NumberTyping
{
    const char *name;
    // The selected text deleted before the keys.
    bool emptied;
    // Typed one by one over the selected text.
    const char *keys;
};

inline const NumberTyping NumberTypings[] = {
    {"PointOverASelection", false, ".5"},
    {"EmptiedThenADigit", true, "2"},
    {"SignFirst", false, "-3"},
};

// What the operator may leave over a complete number that is none: the
// start of one typed over it, or the field emptied. The edit's value stays
// what the number gave, or what its empty text gives.
inline const NumberTyping NoNumberTypings[] = {
    {"Sign", false, "-"},     {"Point", false, "."}, {"SignAndPoint", false, "-."},
    {"PlusSign", false, "+"}, {"Emptied", true, ""},
};

// A text that can never become a number, pasted over the selection.
inline const char *const PastedNoNumber = "1-2";

// Types the case into the edit; `eachKey` looks at what every key left.
inline void TypeNumber(QLineEdit *edit, const NumberTyping &typing, const std::function<void()> &eachKey)
{
    edit->setFocus();
    edit->selectAll();
    if (typing.emptied) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        eachKey();
    }
    for (const char *key = typing.keys; *key; ++key) {
        QTest::keyClicks(edit, QString(QLatin1Char(*key)));
        eachKey();
    }
}

// The paste: the whole text at once, as the operator's edit.
inline void PasteText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}
