#pragma once
// The control panel's private messages. Each is a QEvent whose type is the
// message number, posted to the panel with QCoreApplication::postEvent, so
// they arrive first in, first out and are never merged.

#include <QEvent>

class QObject;

constexpr int WM_USER = 1024;
constexpr int WM_CTRL_NOTIFY = WM_USER + 11; // 1035: the control was changed
constexpr int WM_CTRL_RETURN = WM_USER + 12; // 1036: hand panel and return of the crosshead
constexpr int WM_CTRL_HAND = WM_USER + 13;   // 1037: hand panel

// A window message: its number is the event type.
class MessageEvent : public QEvent
{
public:
    explicit MessageEvent(int message);
    int message() const { return static_cast<int>(type()); }
};

// Posts the message to the receiver's event queue.
void PostMessage(QObject *receiver, int message);
