#pragma once
// The application object of the programs: an exception that reaches the event
// loop is shown in a message box and the program goes on. It speaks Chinese
// in Qt's own dialogs too (是/否, 确定/取消, the file and print dialogs).

#include <QApplication>

class QTranslator;

class ReportingApplication : public QApplication
{
public:
    ReportingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Installs Qt's own Chinese translation (qtbase_zh_CN from Qt's translation
// folder) into the application; the translator belongs to the application.
// Null when the translation is not installed: Qt's texts then stay English.
QTranslator *installQtChineseTranslation(QCoreApplication &app);
