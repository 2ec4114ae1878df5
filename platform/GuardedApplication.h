#pragma once
// The application object of the small programs: an exception that reaches the
// event loop is shown in a message box and the program goes on.

#include "platform/MessageBox.h"

#include <QApplication>

#include <exception>

class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            MessageBox(QString::fromLocal8Bit(e.what()), applicationName(), MsgButtons::Ok, MsgIcon::Error);
        }
        return false;
    }
};
