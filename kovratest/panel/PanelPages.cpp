/*
 * Turns a machine type, a page index and a lock into plain data for the control panel: control
 * names, tab lists and status texts. The functions keep no state and touch no widget, so the
 * caller has to apply what they return. Machine types fall into groups: 0, 1 and 7 count as having
 * the full set of pages, 4, 5 and 6 a reduced set, while 2 and 3 get the dial instead of pages. An
 * unset optional means "leave as it is" and must not be confused with an empty text.
 */
#include "kovratest/panel/PanelPages.h"

#include "common/SysPara.h"
#include "platform/NumberFormat.h"

QStringList DialFlashVars(double loadFullScale, double curMaxLoad)
{
    // Extended intermediates, so that 600 x 0.2 reads 120 and not 120.000000000000007.
    auto text = [](long double value) { return FloatToStr(static_cast<double>(value)); };
    // The L suffixes below matter as much as this type: a plain 0.2 would bring double's rounding
    // error into the product before text() rounds it back to double.
    const long double fullScale = loadFullScale;
    return {QStringLiteral("_level0.TextField1=") + text(fullScale * 0.2L),
            QStringLiteral("_level0.TextField2=") + text(fullScale * 0.4L),
            QStringLiteral("_level0.TextField3=") + text(fullScale * 0.6L),
            QStringLiteral("_level0.TextField4=") + text(fullScale * 0.8L),
            QStringLiteral("_level0.TextField0=") + text(0),
            QStringLiteral("_level0.MaxTextField=") + text(fullScale),
            ForceInKiloNewton(curMaxLoad) ? QStringLiteral("_level0.UnitTextField=kN")
                                          : QStringLiteral("_level0.UnitTextField=N")};
}

QString LoadRateHintText(double curMaxLoad)
{
    return ForceInKiloNewton(curMaxLoad) ? QStringLiteral("加载速度  (kN/s)")
                                         : QStringLiteral("加载速度  (N/s)");
}

QStringList StrokeHoldControls()
{
    return {QStringLiteral("StrokeHoldValueLabel"), QStringLiteral("StrokeHoldValueEdit"),
            QStringLiteral("StrokeHoldTimeCheckBox"), QStringLiteral("StrokeHoldTimeEdit"),
            QStringLiteral("StrokeHoldApplySpeedBtn")};
}

MachineLayout LayoutForMachine(int machineType, int cardType)
{
    // Fields that a case does not set stay Unchanged or empty, so an unknown machine type yields a
    // layout that changes nothing.
    MachineLayout layout;
    switch (machineType) {
    case 0:
    case 4:
    case 5:
    case 6:
        layout.pages = Visibility::Shown;
        layout.dial = Visibility::Hidden;
        layout.handAdjust = Visibility::Shown;
        layout.hidden = StrokeHoldControls() << QStringLiteral("PCSpeedBtn");
        if (machineType == 5 || machineType == 6)
            layout.hidden << QStringLiteral("CtrlModeCheckBox");
        layout.disabled << QStringLiteral("NextStepSpeedBtn");
        break;
    case 1:
    case 7:
        layout.pages = Visibility::Shown;
        layout.dial = Visibility::Hidden;
        layout.handAdjust = Visibility::Shown;
        // The stroke page is made active because the tabs listed next disappear. Page 5 is not in
        // that list, so this layout leaves its tab as it was.
        layout.activePage = StrokePageIndex;
        layout.hiddenTabs = {LoadPageIndex, DeforPageIndex, TensionPageIndex, AutoCtrlPageIndex};
        layout.hidden = QStringList{QStringLiteral("StrokeCtrlLockSpeedBtn"),
                                    QStringLiteral("StrokeRunSpeedBtn"), QStringLiteral("CtrlModeCheckBox")}
                        << StrokeHoldControls();
        // A card type outside 1 to 8 puts PCSpeedBtn in neither list, so the button keeps its
        // present state.
        if (cardType >= 1 && cardType <= 5) {
            layout.hidden << QStringLiteral("PCSpeedBtn");
        } else if (cardType >= 6 && cardType <= 8) {
            // The measurement controller sets the speed itself.
            layout.shown << QStringLiteral("PCSpeedBtn");
            layout.hidden << QStringLiteral("StrokeAdjFreScrollBar") << QStringLiteral("StrokeRateLabel")
                          << QStringLiteral("StrokeAdjFreEdit") << QStringLiteral("StrokeAdjFreLabel");
        }
        break;
    case 2:
    case 3:
        layout.pages = Visibility::Hidden;
        layout.dial = Visibility::Shown;
        layout.handAdjust = Visibility::Hidden;
        break;
    default:
        break;
    }
    return layout;
}

QString PageModeText(int page)
{
    switch (page) {
    case StrokePageIndex:
        return QStringLiteral("位移控制");
    case LoadPageIndex:
        return QStringLiteral("力控制");
    case DeforPageIndex:
        return QStringLiteral("变形控制");
    case TensionPageIndex:
        return QStringLiteral("标准拉伸控制");
    case AutoCtrlPageIndex:
    case WoodAutoCtrlPageIndex:
        return QStringLiteral("程控方式");
    default:
        return {};
    }
}

namespace {

bool AllPagesMachine(int machineType)
{
    return machineType == 0 || machineType == 1 || machineType == 7;
}

bool WoodOrSpringMachine(int machineType)
{
    return machineType == 4 || machineType == 5 || machineType == 6;
}

} // namespace

std::optional<QString> ActivationStatus(int machineType, int page)
{
    // Type 0 on page 5 and type 5 on page 2 both give an empty text, while type 2 falls through to
    // nullopt.
    if (AllPagesMachine(machineType))
        return page == WoodAutoCtrlPageIndex ? QString() : PageModeText(page);
    if (WoodOrSpringMachine(machineType)) {
        if (page == StrokePageIndex || page == LoadPageIndex || page == WoodAutoCtrlPageIndex)
            return PageModeText(page);
        return QString();
    }
    return std::nullopt;
}

PageChange PageChangeDuringTest(int machineType, int page)
{
    // Lock and status are settled separately and either may stay unset: page 3 on type 0 yields a
    // text but no lock, page 2 on type 5 yields neither.
    PageChange change;
    const bool allPages = AllPagesMachine(machineType);
    if (!allPages && !WoodOrSpringMachine(machineType))
        return change;
    switch (page) {
    case StrokePageIndex:
        change.lock = RatePage::Stroke;
        break;
    case LoadPageIndex:
        change.lock = RatePage::Load;
        break;
    case DeforPageIndex:
        if (allPages)
            change.lock = RatePage::Defor;
        break;
    default:
        break;
    }
    // Pages 0 and 1 qualify in both groups; the full group adds pages 2 to 4, the reduced one page
    // 5 alone. There is no lower bound, so a negative page sets status to an empty text.
    const bool named =
        page <= LoadPageIndex || (allPages ? page < WoodAutoCtrlPageIndex : page == WoodAutoCtrlPageIndex);
    if (named)
        change.status = PageModeText(page);
    return change;
}

std::vector<std::pair<int, bool>> TabsAfterLock(RatePage lock, int machineType)
{
    // The pairs name the other rate pages, not the locked one. A tab that is missing from the list
    // keeps its state: a load lock on type 4 mentions page 0 but not page 2. Types 1 and 7 get an
    // empty list.
    switch (lock) {
    case RatePage::Stroke:
        if (machineType == 0)
            return {{LoadPageIndex, true}, {DeforPageIndex, true}};
        if (machineType == 4)
            return {{LoadPageIndex, true}, {DeforPageIndex, false}};
        if (machineType == 5 || machineType == 6)
            return {{LoadPageIndex, false}, {DeforPageIndex, false}};
        return {};
    case RatePage::Load:
        if (machineType == 0)
            return {{StrokePageIndex, true}, {DeforPageIndex, true}};
        if (WoodOrSpringMachine(machineType))
            return {{StrokePageIndex, true}};
        return {};
    case RatePage::Defor:
        if (machineType == 0)
            return {{StrokePageIndex, true}, {LoadPageIndex, true}};
        return {};
    }
    // The cases above all return, so this line serves values of lock that match none of them.
    return {};
}

std::vector<int> TabsHiddenByRun(RatePage run)
{
    std::vector<int> tabs;
    for (int page : {StrokePageIndex, LoadPageIndex, DeforPageIndex, TensionPageIndex, AutoCtrlPageIndex}) {
        // Compares the page index with the enum's number, so RatePage has to keep the same values
        // as the page constants. Page 5 is not in the loop and is therefore not reported.
        if (page != static_cast<int>(run))
            tabs.push_back(page);
    }
    return tabs;
}

std::optional<QString> MachineTitle(int machineType, int springTCMode, int loadDirection)
{
    // springTCMode matters on type 5 alone and loadDirection on type 6 alone. A value other than 1
    // or 2 gives the base title without a suffix.
    if (machineType == 5) {
        const QString base = QStringLiteral("微机控制弹簧试验机测控系统");
        if (springTCMode == 1)
            return base + QStringLiteral("--拉簧试验");
        if (springTCMode == 2)
            return base + QStringLiteral("--压簧试验");
        return base;
    }
    if (machineType == 6) {
        const QString base = QStringLiteral("微机控制扭转弹簧试验机测控系统");
        if (loadDirection == 1)
            return base + QStringLiteral("--左旋");
        if (loadDirection == 2)
            return base + QStringLiteral("--右旋");
        return base;
    }
    return std::nullopt;
}
