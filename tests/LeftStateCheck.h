#pragma once
// After each test, compares the hooks and globals that tests replace (the
// data boards' RunModal and clock, the message service, the programs' global
// forms and objects, the session, the environment, the current folder ...)
// with what they were when the test started, and fails the test that left
// one changed, naming it. A later test in the same process would otherwise
// run with the earlier one's hook: wrong results, or a wait for ever.
// It also fails a test that leaves a window (a form, a dialog, a board) or a
// database connection alive, or leaves something inside an object that lives
// on (the application, the control images, a window made before it): an
// object made during the test (a child, an event filter, a timer), a
// connection to one of its signals, a timer started on it. Every later test
// of the process would pay for it, and under the sanitizers that cost grows
// with each one left.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the watched hooks and globals are at one moment.
class StateSnapshot
{
public:
    StateSnapshot();
    // One line per hook or global that differs now, naming it and both
    // values; empty when all are as they were.
    std::string changesSince() const;

private:
    // What an object that lives on holds from others: connections to its
    // signals, timers started on it.
    struct Held
    {
        QPointer<QObject> object;
        std::map<std::string, int> connections; // by signal
        int timers;
    };

    std::string objectsLeftSince() const;

    std::vector<std::string> values_;
    std::vector<QPointer<QWidget>> windows_;
    std::map<std::string, std::string> environment_;
    std::uint64_t madeBefore_; // the count of objects made before the snapshot
    std::vector<Held> held_;
};

// Adds the check to the tests' listeners (after the result printer).
void AddLeftStateCheck();
