#pragma once
// A fault of the card seen on the tick (a conversion that never finishes) is
// latched here and shown on the GUI thread once, not on every tick.

#include <QString>

// Latches the fault. Any thread; touches no Qt object.
void RaiseCardFault();
// A raised fault not yet shown.
bool CardFaultPending();
// GUI thread: shows a pending fault once and clears the latch; nothing while
// the last one's box or notice stands. Returns whether it showed one.
bool ShowCardFault();

QString CardFaultText();    // "采集卡无响应，已停止驱动!"
QString CardFaultCaption(); // "警告"
