#include "platform/ReportingApplication.h"

#include "platform/MessageBox.h"

#include <exception>

bool ReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        MessageBox(QString::fromLocal8Bit(e.what()), applicationName(), MsgButtons::Ok, MsgIcon::Error);
    }
    return false;
}
