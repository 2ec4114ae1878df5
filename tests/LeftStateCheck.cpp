#include "LeftStateCheck.h"

#include "common/DebugPasswordForm.h"
#include "common/PasswordDialog.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovradebug/KovraDebugForm.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/ProgramMainForm.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/ConfigBatchReportForm.h"
#include "kovratest/browse/SelectDispFieldForm.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/office/XltPreviewForm.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/HardwareTestForm.h"
#include "kovratest/settings/HardwareZeroValueForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/settings/StrokeAdjustForm.h"
#include "kovratest/settings/StrokeRateAdjustForm.h"
#include "kovratest/shell/ExternalButtonHandlers.h"
#include "kovratest/shell/LoginInForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MainRecords.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/shell/UserManagerForm.h"
#include "kovratest/shell/UserTable.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"
#include "kovratest/testtypes/BendTestDataForm.h"
#include "kovratest/testtypes/CalculateSuForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/HuiTanTestDataForm.h"
#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/PeelTestDataForm.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/RubberTensionTestDataForm.h"
#include "kovratest/testtypes/ShearTestDataForm.h"
#include "kovratest/testtypes/SlippageTestDataForm.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/SteelBoard.h"
#include "kovratest/testtypes/SteelStrandTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/TearTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"
#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

extern char **environ;
// Qt's table of hooks for tools that follow its objects (qhooks_p.h): the
// third and fourth entries are called as each QObject is made and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

// Its header's texts clash with KovraTest's user manager's; the pointer is all
// the check needs.
class TDebugChangePassword;
extern TDebugChangePassword *DebugChangePassword;

namespace {

// Every QObject made since the check was added, numbered in the order made,
// as long as it lives. Qt calls the hooks from any thread.
class ObjectRegister
{
public:
    static ObjectRegister &instance()
    {
        static ObjectRegister registered;
        return registered;
    }

    void install()
    {
        std::lock_guard lock(mutex_);
        if (installed_)
            return;
        installed_ = true;
        previousAdd_ = reinterpret_cast<Hook>(qtHookData[AddQObject]);
        previousRemove_ = reinterpret_cast<Hook>(qtHookData[RemoveQObject]);
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }

    std::uint64_t made()
    {
        std::lock_guard lock(mutex_);
        return made_;
    }

    // The objects made after the first `count` that still live, oldest first.
    std::vector<QObject *> madeAfter(std::uint64_t count)
    {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::uint64_t, QObject *>> found;
        for (const auto &[object, number] : numbers_)
            if (number > count)
                found.emplace_back(number, object);
        std::sort(found.begin(), found.end());
        std::vector<QObject *> objects;
        for (const auto &[number, object] : found)
            objects.push_back(object);
        return objects;
    }

    // Whether the object was made after the first `count`.
    bool madeAfter(const QObject *object, std::uint64_t count)
    {
        std::lock_guard lock(mutex_);
        const auto found = numbers_.find(const_cast<QObject *>(object));
        return found != numbers_.end() && found->second > count;
    }

    // The objects made among the first `count` that still live.
    std::vector<QObject *> madeUpTo(std::uint64_t count)
    {
        std::lock_guard lock(mutex_);
        std::vector<QObject *> objects;
        for (const auto &[object, number] : numbers_)
            if (number <= count)
                objects.push_back(object);
        return objects;
    }

private:
    using Hook = void (*)(QObject *);
    enum { AddQObject = 3, RemoveQObject = 4 };

    static void added(QObject *object)
    {
        ObjectRegister &self = instance();
        Hook previous;
        {
            std::lock_guard lock(self.mutex_);
            self.numbers_[object] = ++self.made_;
            previous = self.previousAdd_;
        }
        if (previous)
            previous(object);
    }

    static void removed(QObject *object)
    {
        ObjectRegister &self = instance();
        Hook previous;
        {
            std::lock_guard lock(self.mutex_);
            self.numbers_.erase(object);
            previous = self.previousRemove_;
        }
        if (previous)
            previous(object);
    }

    std::mutex mutex_;
    bool installed_ = false;
    std::uint64_t made_ = 0;
    std::unordered_map<QObject *, std::uint64_t> numbers_;
    Hook previousAdd_ = nullptr;
    Hook previousRemove_ = nullptr;
};

// A text that changes when the value does: for a function, the type of what
// it calls (each lambda has its own) and a plain function's address.
template <typename Signature> std::string fingerprint(const std::function<Signature> &function)
{
    if (!function)
        return "empty";
    std::string text = function.target_type().name();
    if (const auto *plain = function.template target<std::add_pointer_t<Signature>>())
        text += " at " + std::to_string(reinterpret_cast<std::uintptr_t>(*plain));
    return text;
}

template <typename T> std::string fingerprint(T *pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", reinterpret_cast<const void *>(pointer));
    return text;
}

template <typename T>
requires std::is_arithmetic_v<T> std::string fingerprint(T value)
{
    return std::to_string(value);
}

std::string fingerprint(const QString &text)
{
    return '"' + text.toStdString() + '"';
}

// A hook set through a function that returns the one it replaced: read by
// putting it back at once.
template <typename Setter> std::string fingerprintThrough(Setter setter)
{
    auto held = setter({});
    std::string text = fingerprint(held);
    setter(std::move(held));
    return text;
}

struct Watched
{
    const char *name;
    std::function<std::string()> read;
};

#define KOVRA_WATCH(variable)                                                                                \
    Watched                                                                                                  \
    {                                                                                                        \
#variable, [] { return fingerprint(variable); }                                                      \
    }
#define KOVRA_WATCH_SETTER(setter)                                                                           \
    Watched                                                                                                  \
    {                                                                                                        \
#setter, [] { return fingerprintThrough(setter); }                                                   \
    }

const std::vector<Watched> &watchedState()
{
    static const std::vector<Watched> state = {
        // Hooks that tests replace.
        KOVRA_WATCH(TDataBoardFrame::RunModal),
        KOVRA_WATCH(TDataBoardFrame::Clock),
        KOVRA_WATCH(TDataBoardFrame::BoardsLocked),
        KOVRA_WATCH(TDataBoardFrame::BoardMode),
        KOVRA_WATCH(TDataBoardFrame::SetMainStatus),
        KOVRA_WATCH(TDataBoardFrame::SetMainCaption),
        KOVRA_WATCH(TDataBoardFrame::ShowPrintReportTemplet),
        KOVRA_WATCH(TDataBoardFrame::RunSaveDialog),
        KOVRA_WATCH(TDataBoardFrame::RunOpenDialog),
        KOVRA_WATCH(TPrestressingSteelBoard::RunAnalyzeCall),
        KOVRA_WATCH(TMetalsCuppingTestData::SwitchCaptionOf),
        KOVRA_WATCH(TNewTable::KeepRecordCount),
        KOVRA_WATCH(TNewTable::StopForExit),
        KOVRA_WATCH(TMultiNewTable::KeepRange),
        KOVRA_WATCH(DriveSerialSend),
        KOVRA_WATCH(DbConnection::CompactionCopied),
        KOVRA_WATCH_SETTER(SetMainWindowLink),
        KOVRA_WATCH_SETTER(SetSerialLinkClock),
        KOVRA_WATCH_SETTER(SetRunTipSink),
        KOVRA_WATCH_SETTER(SetOnlyOneHook),
        KOVRA_WATCH_SETTER(SetInformAsNotice),
        KOVRA_WATCH_SETTER(SetBoardCurveSource),
        KOVRA_WATCH_SETTER(SetWoodTestItemIndexSource),
        Watched{"ExternalButtonPanelInUse()", [] { return fingerprint(ExternalButtonPanelInUse()); }},
        Watched{"reportOutput()", [] { return fingerprint(reportOutput()); }},
        Watched{"messageService()", [] { return fingerprint(messageService()); }},
        // Report settings kept beside the records.
        KOVRA_WATCH(fXAxisInterval),
        KOVRA_WATCH(fYAxisInterval),
        KOVRA_WATCH(TypeForSingle),
        KOVRA_WATCH(TypeForTestData),
        // The session: who is logged in, and how.
        KOVRA_WATCH(bStarted),
        KOVRA_WATCH(nUserRight),
        KOVRA_WATCH(nLoginResult),
        KOVRA_WATCH(strUserName),
        KOVRA_WATCH(strUserPassword),
        KOVRA_WATCH(bPasswordOk),
        KOVRA_WATCH(bMasterPassword),
        KOVRA_WATCH(bDebugPasswordOk),
        KOVRA_WATCH(UserPasswordIterations),
        // The programs' global forms and objects.
        KOVRA_WATCH(MainFrame),
        KOVRA_WATCH(MainDataModule),
        KOVRA_WATCH(LoginIn),
        KOVRA_WATCH(PasswordDlg),
        KOVRA_WATCH(UserManager),
        KOVRA_WATCH(LoadLedFrame),
        KOVRA_WATCH(DeforLedFrame),
        KOVRA_WATCH(StrokeLedFrame),
        KOVRA_WATCH(PeakLedFrame),
        KOVRA_WATCH(CtrlComm),
        KOVRA_WATCH(RLComm),
        KOVRA_WATCH(CompressDeforComm),
        KOVRA_WATCH(SlippageComm),
        KOVRA_WATCH(TestCtrl),
        KOVRA_WATCH(TestCtrlNoStroke),
        KOVRA_WATCH(CtrlParaSee),
        KOVRA_WATCH(DispCurve),
        KOVRA_WATCH(DispLoadValue),
        KOVRA_WATCH(DispStroke),
        KOVRA_WATCH(AnalyzeData),
        KOVRA_WATCH(AnalyzeConfigPara),
        KOVRA_WATCH(BrowseData),
        KOVRA_WATCH(ConfigBatchReport),
        KOVRA_WATCH(SelectDispField),
        KOVRA_WATCH(PrintCurve),
        KOVRA_WATCH(CurvePreview),
        KOVRA_WATCH(XltPreview),
        KOVRA_WATCH(PrintReportTemplet),
        KOVRA_WATCH(TempleReport),
        KOVRA_WATCH(FastSimpleReport),
        KOVRA_WATCH(StrokeAdjust),
        KOVRA_WATCH(LoadAdjust),
        KOVRA_WATCH(StrokeRateAdjust),
        KOVRA_WATCH(DeforAdjust),
        KOVRA_WATCH(HardwareZeroValue),
        KOVRA_WATCH(HardwareTest),
        KOVRA_WATCH(TensionTestData),
        KOVRA_WATCH(CompressionTestData),
        KOVRA_WATCH(BendTestData),
        KOVRA_WATCH(ShearTestData),
        KOVRA_WATCH(PeelTestData),
        KOVRA_WATCH(TearTestData),
        KOVRA_WATCH(SpringTestData),
        KOVRA_WATCH(TorsionSpringTestData),
        KOVRA_WATCH(WoodTestData),
        KOVRA_WATCH(RubberTensionTestData),
        KOVRA_WATCH(AdhesiveShearTestData),
        KOVRA_WATCH(SteelBarsTestData),
        KOVRA_WATCH(SteelStrandTestData),
        KOVRA_WATCH(SteelWireStrandTestData),
        KOVRA_WATCH(VehicleWireTestData),
        KOVRA_WATCH(WheelCompressionTestData),
        KOVRA_WATCH(PressboardPresspaperTestData),
        KOVRA_WATCH(HuiTanTestData),
        KOVRA_WATCH(MetalScaffoldingTestData),
        KOVRA_WATCH(MetalsCuppingTestData),
        KOVRA_WATCH(SlippageTestData),
        KOVRA_WATCH(CalculateSu),
        KOVRA_WATCH(ProgramMain),
        KOVRA_WATCH(JumpCondition),
        KOVRA_WATCH(KovraDebug),
        KOVRA_WATCH(DebugChangePassword),
        KOVRA_WATCH(DebugPasswordDlg),
        KOVRA_WATCH(kovrareport::MainDataModule),
        KOVRA_WATCH(kovrareport::MainReport),
        // Where relative paths lead.
        Watched{"the current folder", [] { return fingerprint(QDir::currentPath()); }},
        // Connections left open hold their database files.
        Watched{"database connections",
                [] { return fingerprint(QSqlDatabase::connectionNames().join(QLatin1Char(' '))); }},
    };
    return state;
}

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    return variables;
}

// Objects given to deleteLater() go now, so that only what a test really
// left behind counts as left.
void deletePostedDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The object's class: its meta-object's, or, for a class without one of its
// own, the C++ type's.
std::string classOf(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    if (meta != &QObject::staticMetaObject)
        return meta->className();
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : meta->className();
    std::free(name);
    return text;
}

std::string describe(const QObject *object)
{
    std::string text = classOf(object);
    if (!object->objectName().isEmpty())
        text += " \"" + object->objectName().toStdString() + '"';
    if (object->isWidgetType()) {
        const auto *widget = static_cast<const QWidget *>(object);
        if (widget->isWindow() && !widget->windowTitle().isEmpty())
            text += " titled \"" + widget->windowTitle().toStdString() + '"';
    }
    return text;
}

const QObject *rootOf(const QObject *object)
{
    while (object->parent())
        object = object->parent();
    return object;
}

// What Qt keeps in the application for itself: the input devices and the
// drag manager, made when first asked for, and the gestures of the widgets
// that take them, dropped as their widgets go.
bool qtsOwn(const QObject *object)
{
    static const std::set<std::string> kept = {"QGestureManager", "QInputDevice", "QPointingDevice",
                                               "QDragManager"};
    for (; object->parent(); object = object->parent())
        if (object->parent() == QCoreApplication::instance())
            return kept.count(object->metaObject()->className()) > 0;
    return false;
}

// Qt's caches, made when first used, empty themselves on timers of their own.
bool qtsOwnCache(const QObject *object)
{
    static const std::set<std::string> caches = {"QPMCache", "QFontCache"};
    return caches.count(classOf(object)) > 0;
}

// An object and the objects it sits in, innermost first.
std::string describeWithOwners(const QObject *object)
{
    std::string text = describe(object);
    for (const QObject *owner = object->parent(); owner; owner = owner->parent())
        text += " in " + describe(owner);
    return text;
}

// QObject's counts of connections are protected: reached through pointers to
// QObject's own members, which a derived class may form.
struct ConnectionsReach : QObject
{
    static auto isConnected() { return &ConnectionsReach::isSignalConnected; }
    static auto receiversOf() { return &ConnectionsReach::receivers; }
};

// How many connections each signal of the object has (signals without any
// left out).
std::map<std::string, int> connectionsOf(const QObject *object)
{
    std::map<std::string, int> counts;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || !(object->*ConnectionsReach::isConnected())(method))
            continue;
        const QByteArray signature = "2" + method.methodSignature();
        if (const int count = (object->*ConnectionsReach::receiversOf())(signature.constData()))
            counts[method.methodSignature().toStdString()] = count;
    }
    return counts;
}

int timersOn(QObject *object)
{
    if (object->thread() != QThread::currentThread())
        return 0;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher ? int(dispatcher->registeredTimers(object).size()) : 0;
}

// The objects that live on past a test: the application and what is in it,
// every widget, and every object made before the moment given.
std::vector<QObject *> livingOn(std::uint64_t madeBefore)
{
    std::set<QObject *> objects;
    objects.insert(QCoreApplication::instance());
    for (QObject *child : QCoreApplication::instance()->findChildren<QObject *>())
        objects.insert(child);
    for (QWidget *widget : QApplication::allWidgets())
        objects.insert(widget);
    for (QObject *object : ObjectRegister::instance().madeUpTo(madeBefore))
        objects.insert(object);
    return {objects.begin(), objects.end()};
}

} // namespace

StateSnapshot::StateSnapshot() : environment_(environment())
{
    for (const Watched &watched : watchedState())
        values_.push_back(watched.read());
    deletePostedDeletes();
    for (QWidget *window : QApplication::topLevelWidgets())
        windows_.emplace_back(window);
    madeBefore_ = ObjectRegister::instance().made();
    for (QObject *object : livingOn(madeBefore_))
        held_.push_back({object, connectionsOf(object), timersOn(object)});
}

std::string StateSnapshot::changesSince() const
{
    std::string changed;
    deletePostedDeletes();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The control images are made once, when first asked for, and kept
        // for the process: one window, not one a test.
        if (window == Res)
            continue;
        const bool before = std::any_of(windows_.begin(), windows_.end(),
                                        [window](const QPointer<QWidget> &known) { return known == window; });
        if (!before)
            changed += "\n  window left alive: " + describe(window);
    }
    changed += objectsLeftSince();
    const auto &state = watchedState();
    for (size_t i = 0; i < state.size(); ++i) {
        const std::string now = state[i].read();
        if (now != values_[i])
            changed += std::string("\n  ") + state[i].name + ": was " + values_[i] + ", left " + now;
    }
    const auto now = environment();
    for (const auto &[name, value] : environment_) {
        const auto it = now.find(name);
        if (it == now.end())
            changed += "\n  environment variable " + name + ": was \"" + value + "\", left unset";
        else if (it->second != value)
            changed +=
                "\n  environment variable " + name + ": was \"" + value + "\", left \"" + it->second + '"';
    }
    for (const auto &[name, value] : now)
        if (!environment_.count(name))
            changed += "\n  environment variable " + name + ": was unset, left \"" + value + '"';
    return changed;
}

std::string StateSnapshot::objectsLeftSince() const
{
    std::string changed;
    // What was made since and lives on inside an object that lived before:
    // the application, the control images, a window, a form. A window made
    // since is named with the windows, all that is in it with it. An object
    // without an owner is the program's own, made once for the process, or a
    // leak, which the leak check names at the end.
    constexpr int MostNamed = 20;
    int named = 0;
    for (QObject *object : ObjectRegister::instance().madeAfter(madeBefore_)) {
        const QObject *root = rootOf(object);
        if (root == object) {
            if (const int timers = object->isWidgetType() || qtsOwnCache(object) ? 0 : timersOn(object))
                changed += "\n  timers left running on " + describe(object) + ": " + std::to_string(timers);
            continue;
        }
        if (ObjectRegister::instance().madeAfter(root, madeBefore_) || root == Res || qtsOwn(object))
            continue;
        if (++named <= MostNamed)
            changed += "\n  object left alive: " + describeWithOwners(object);
    }
    if (named > MostNamed)
        changed += "\n  and " + std::to_string(named - MostNamed) + " more objects left alive";
    for (const Held &held : held_) {
        if (!held.object)
            continue;
        for (const auto &[signal, count] : connectionsOf(held.object)) {
            // Qt's own globals clean up when the application goes (the
            // network's, made at the first connection): run at the end of
            // the process only, they cost no test anything.
            if (held.object == QCoreApplication::instance() && signal.starts_with("destroyed("))
                continue;
            const auto before = held.connections.find(signal);
            const int was = before == held.connections.end() ? 0 : before->second;
            if (count > was)
                changed += "\n  connections to " + signal + " of " + describeWithOwners(held.object) +
                           ": were " + std::to_string(was) + ", left " + std::to_string(count);
        }
        const int timers = qtsOwnCache(held.object) ? 0 : timersOn(held.object);
        if (timers > held.timers)
            changed += "\n  timers started on " + describeWithOwners(held.object) + ": were " +
                       std::to_string(held.timers) + ", left " + std::to_string(timers);
    }
    return changed;
}

namespace {

class LeftStateCheck : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { before_.emplace(); }

    // Runs before the result printer's OnTestEnd (listeners end in reverse
    // order), so that the failure shows on the test's own result.
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        const std::string changed = before_->changesSince();
        before_.reset();
        if (!changed.empty())
            ADD_FAILURE() << test.test_suite_name() << '.' << test.name()
                          << " did not put back what it changed (restore it with a ScopedValue):" << changed;
    }

    std::optional<StateSnapshot> before_;
};

} // namespace

void AddLeftStateCheck()
{
    ObjectRegister::instance().install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftStateCheck);
}
