#pragma once
// The per-user store that stands in for the Windows registry under
// HKEY_CURRENT_USER: an ini file whose sections are key paths such as
// "Software\KovraTest". It lives in $XDG_CONFIG_HOME/KovraTest/registry.ini
// (~/.config when XDG_CONFIG_HOME is unset); KOVRATEST_REGISTRY names another
// file (tests, the demonstration installation).

#include <QString>

#include <optional>

QString registryFilePath();

// The value's text, or nothing when the file, the key or the value is missing.
// Reading never creates the file or the key.
std::optional<QString> readRegistryValue(const QString &keyPath, const QString &name);
