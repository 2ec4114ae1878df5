/*
 * Answers from one process-wide replaceable function, or from Qt's printer query while that
 * function is empty.
 */
#include "platform/DefaultPrinter.h"

#include <QPrinterInfo>

namespace {

DefaultPrinterLookup &lookup()
{
    static DefaultPrinterLookup current;
    return current;
}

QString systemDefaultPrinter()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return printer.isNull() || printer.printerName().isEmpty() ? QStringLiteral("Unknown")
                                                               : printer.printerName();
}

} // namespace

QString DefaultPrinterDevice()
{
    return lookup() ? lookup()() : systemDefaultPrinter();
}

bool HasDefaultPrinter()
{
    // Any other text counts as a printer, even an empty name from a replacement lookup.
    return DefaultPrinterDevice().compare(QLatin1String("Unknown"), Qt::CaseInsensitive) != 0;
}

DefaultPrinterLookup SetDefaultPrinterLookup(DefaultPrinterLookup replacement)
{
    // Taken out first, because the assignment below overwrites the shared slot.
    DefaultPrinterLookup previous = std::move(lookup());
    lookup() = std::move(replacement);
    return previous;
}
