#pragma once
// SIGTERM and SIGINT turned into a call on the GUI thread, so that a program
// ended from outside takes its orderly way out (tick and drive stopped before
// anything is freed) instead of dying halfway.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; onSignal runs on the thread of this object once
    // per signal received. Only one instance at a time; the destructor puts
    // the previous handlers back.
    explicit TerminationSignals(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier *notifier_ = nullptr;
    int fds_[2] = {-1, -1};
};
