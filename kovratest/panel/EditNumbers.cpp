/*
 * Runs a text conversion for an edit and turns a conversion error into an empty optional; the two
 * public functions differ only in the converter they pass.
 */
#include "kovratest/panel/EditNumbers.h"

#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QLineEdit>

namespace {

// Catches EConvertError alone; any other exception passes on to the caller.
template <typename T, typename Convert> std::optional<T> converted(QLineEdit *edit, Convert convert)
{
    try {
        return convert(edit->text());
    } catch (const EConvertError &error) {
        ShowConvertError(error);
        edit->setFocus();
        return std::nullopt;
    }
}

} // namespace

std::optional<double> NumberIn(QLineEdit *edit)
{
    return converted<double>(edit, [](const QString &text) { return StrToFloat(text); });
}

std::optional<int> IntegerIn(QLineEdit *edit)
{
    return converted<int>(edit, [](const QString &text) { return StrToInt(text); });
}
