#pragma once
// The forms KovraTest creates at start, in their fixed order, the main window
// first. Each form sets its global pointer as it is created and keeps it for
// the whole run. The few dialogs that their callers make on demand instead
// have no factory; the list names the caller.

#include <QObject>
#include <QPointer>

#include <array>
#include <vector>

class QWidget;

struct StartupForm
{
    const char *global;            // the global pointer's name, also the form's objectName
    QObject *(*create)(QWidget *); // null for a dialog made on demand; the argument is the main window
};

extern const std::array<StartupForm, 58> StartupList;

// The forms of one run. Destroys them in the reverse order of their creation,
// the main window last; the records are freed after that (ReleaseMainRecords).
class StartupForms
{
public:
    StartupForms() = default;
    ~StartupForms();
    StartupForms(const StartupForms &) = delete;
    StartupForms &operator=(const StartupForms &) = delete;

    // Creates the main window and, when its creation succeeded, every other
    // form of the list. False when the main window ended its creation early.
    bool create();
    // Every form of the list after the main window, for a main window that
    // exists already (its creation succeeded).
    void createAfter(QWidget *mainFrame);
    // Names of the forms created, in order.
    std::vector<const char *> created() const { return names_; }

private:
    std::vector<QPointer<QObject>> forms_;
    std::vector<const char *> names_;
};
