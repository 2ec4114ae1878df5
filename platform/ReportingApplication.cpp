/*
 * Catches a std::exception where Qt delivers events, so a throwing handler ends its own event and
 * not the program; the constructor also loads Qt's Chinese texts.
 */
#include "platform/ReportingApplication.h"

#include "platform/MessageBox.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

ReportingApplication::ReportingApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installQtChineseTranslation(*this);
}

bool ReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        MessageBox(QString::fromLocal8Bit(e.what()), applicationName(), MsgButtons::Ok, MsgIcon::Error);
    }
    // After a caught exception the event counts as not handled.
    return false;
}

QTranslator *installQtChineseTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
