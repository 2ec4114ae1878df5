#pragma once
// The title a report item starts with when the simple report designer adds a
// data field: for the fields each test type knows, the field with its unit in
// brackets or a fuller wording; for any other field the field's own name.
// Widget-free: the wood board's current test item comes through a hook.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The title of a field of a test type; nothing for a code outside the 21 test
// types, and for the wood strength 强度 while the wood board shows no test item.
std::optional<QString> DefaultItemTitle(int32_t testType, const QString &field);

// The fields a test type's table knows, in no particular order (empty for an
// unknown code).
QStringList DefaultItemTitleFields(int32_t testType);

// The wood data board registers the item index of its test-item list here
// (-1 while it shows none); without a registered source the index is -1.
// Returns the one it replaces, for a caller that puts it back.
std::function<int()> SetWoodTestItemIndexSource(std::function<int()> source);
