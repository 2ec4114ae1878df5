#pragma once
// The notices (ShowNotice) a test raised: found by their text, closed as the
// operator closes them.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <vector>

// The message windows standing with this text, in any window of the program.
inline std::vector<QMessageBox *> StandingNotices(const QString &text)
{
    std::vector<QMessageBox *> found;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == text)
            found.push_back(box);
    return found;
}

// Its OK pressed; the notice is gone once this returns.
inline void CloseNotice(QMessageBox *notice)
{
    notice->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void CloseNotices(const QString &text)
{
    for (QMessageBox *notice : StandingNotices(text))
        CloseNotice(notice);
}
