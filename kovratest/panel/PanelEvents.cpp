/*
 * Queues numbered messages as heap events, which Qt's event queue then owns and deletes.
 */
#include "kovratest/panel/PanelEvents.h"

#include <QCoreApplication>

MessageEvent::MessageEvent(int message) : QEvent(static_cast<QEvent::Type>(message)) {}

void PostMessage(QObject *receiver, int message)
{
    QCoreApplication::postEvent(receiver, new MessageEvent(message));
}
