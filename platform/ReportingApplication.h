#pragma once
// The application object of the programs: an exception that reaches the event
// loop is shown in a message box and the program goes on.

#include <QApplication>

class ReportingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
