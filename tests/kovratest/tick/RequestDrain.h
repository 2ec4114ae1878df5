#pragma once
// What the tick has asked of the GUI thread so far, taken out of the queue in order.

#include "kovratest/tick/TickRequests.h"

#include <vector>

inline std::vector<TickRequest> takeRequests()
{
    std::vector<TickRequest> taken;
    tickRequests().rearm();
    TickRequest request;
    while (tickRequests().take(request))
        taken.push_back(request);
    return taken;
}

inline int countRequests(const std::vector<TickRequest> &requests, TickRequestKind kind)
{
    int n = 0;
    for (const TickRequest &r : requests)
        n += r.kind == kind;
    return n;
}
