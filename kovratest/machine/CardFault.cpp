#include "kovratest/machine/CardFault.h"

#include "platform/MessageBox.h"

#include <atomic>

namespace {
std::atomic<bool> faultPending{false};
OneMessageAtATime message; // GUI thread only
} // namespace

void RaiseCardFault()
{
    faultPending.store(true, std::memory_order_release);
}

bool CardFaultPending()
{
    return faultPending.load(std::memory_order_acquire);
}

bool ShowCardFault()
{
    // A fault raised meanwhile waits until the operator has closed this one.
    if (message.standing() || !faultPending.exchange(false, std::memory_order_acq_rel))
        return false;
    message.inform(CardFaultText(), CardFaultCaption(), MsgIcon::Warning);
    return true;
}

QString CardFaultText()
{
    return QStringLiteral("采集卡无响应，已停止驱动!");
}

QString CardFaultCaption()
{
    return QStringLiteral("警告");
}
