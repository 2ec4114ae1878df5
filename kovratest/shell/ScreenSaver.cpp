#include "kovratest/shell/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>

void KeepScreenSaverOff()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("KovraTest") << QStringLiteral("试验机测控程序正在运行");
    // The inhibition lasts while our bus connection does, so the cookie is not kept.
    bus.call(inhibit, QDBus::NoBlock);
}
