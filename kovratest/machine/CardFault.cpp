#include "kovratest/machine/CardFault.h"

#include "platform/MessageBox.h"

#include <atomic>

namespace {
std::atomic<bool> faultPending{false};
bool showing = false; // GUI thread only: a timer firing under the open box must not stack another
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
    if (showing || !faultPending.exchange(false, std::memory_order_acq_rel))
        return false;
    showing = true;
    MessageBox(CardFaultText(), CardFaultCaption(), MsgButtons::Ok, MsgIcon::Warning);
    showing = false;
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
