#pragma once
// The default printer as the print commands ask for it before they show a
// preview: the system's default printer name, or "Unknown" when there is none
// (the answer the forms compare against, letter case aside). Tests put in
// another answer.

#include <QString>

#include <functional>

QString DefaultPrinterDevice();
// True when DefaultPrinterDevice() names a printer (is not "Unknown").
bool HasDefaultPrinter();

// Replaces the lookup (an empty function restores the system's); returns the
// one it replaced.
using DefaultPrinterLookup = std::function<QString()>;
DefaultPrinterLookup SetDefaultPrinterLookup(DefaultPrinterLookup lookup);
