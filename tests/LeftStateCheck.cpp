#include "LeftStateCheck.h"

#include "common/SettingsFile.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/shell/ExternalButtonHandlers.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/SteelBoard.h"
#include "platform/MessageBox.h"
#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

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
        KOVRA_WATCH_SETTER(SetMainWindowLink),
        KOVRA_WATCH_SETTER(SetSerialLinkClock),
        KOVRA_WATCH_SETTER(SetRunTipSink),
        KOVRA_WATCH_SETTER(SetOnlyOneHook),
        KOVRA_WATCH_SETTER(SetBoardCurveSource),
        KOVRA_WATCH_SETTER(SetWoodTestItemIndexSource),
        Watched{"ExternalButtonPanelInUse()", [] { return fingerprint(ExternalButtonPanelInUse()); }},
        Watched{"reportOutput()", [] { return fingerprint(reportOutput()); }},
        Watched{"messageService()", [] { return fingerprint(messageService()); }},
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

} // namespace

StateSnapshot::StateSnapshot() : environment_(environment())
{
    for (const Watched &watched : watchedState())
        values_.push_back(watched.read());
}

std::string StateSnapshot::changesSince() const
{
    std::string changed;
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftStateCheck);
}
