/*
 * Takes the clipboard's text on construction and restores it on destruction, so the object must
 * live and die while the QGuiApplication exists. Content other than text is not kept.
 */
#pragma once
// Puts back the clipboard's text at the end of a test that pastes.

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

class ScopedClipboardText
{
public:
    ScopedClipboardText() : saved_(QGuiApplication::clipboard()->text()) {}
    ~ScopedClipboardText()
    {
        // No saved text means the clipboard is emptied.
        if (saved_.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(saved_);
    }
    ScopedClipboardText(const ScopedClipboardText &) = delete;
    ScopedClipboardText &operator=(const ScopedClipboardText &) = delete;

    static void set(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static QString text() { return QGuiApplication::clipboard()->text(); }

private:
    QString saved_;
};
