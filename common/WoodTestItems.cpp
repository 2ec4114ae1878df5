/*
 * Fetches the report title from the item table, decoding its UTF-8 text.
 */
#include "common/WoodTestItems.h"

QString WoodStrengthReportTitle(int32_t index)
{
    const WoodTestItem *item = WoodTestItemAt(index);
    return item ? QString::fromUtf8(item->reportTitle) : QString();
}
