#pragma once
// What each control of the configuration window shows of the record and how
// 确定 stores it back: one table, in the order 确定 stores the fields.

#include "common/SysPara.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QRadioButton;
class QWidget;
class TKovraDebug;

struct PageField
{
    enum class Kind {
        Index,     // combo box item index
        Text,      // line edit text
        Check,     // check box
        Float,     // decimal number shown with `format`
        Int,       // whole number (line edit or editable combo text)
        Radio,     // the checked button's position; none checked keeps the field
        ListCheck, // check mark of row `listRow` of the test-method list
    };
    // When the window is shown: with the system page (step 3), with the other
    // pages (step 7) or not at all (the machine-type set-up sets it).
    enum class FillStep { System, Pages, None };

    Kind kind;
    QWidget *control;
    QString caption; // names the field in a conversion message
    std::variant<int32_t *, bool *, double *, QString *> field;
    FillStep fill = FillStep::Pages;
    QString format;                     // Float
    std::optional<double> emptyValue;   // Float: what an empty text stores
    std::vector<QRadioButton *> radios; // Radio, by value
    int listRow = -1;                   // ListCheck
    std::function<void()> afterFill;    // the handler that follows the fill
};

std::vector<PageField> PageFields(TKovraDebug &form);

// Shows the field's value in its control.
void FillPageField(const PageField &f);

// The value a control holds, converted for its field; nothing for a radio
// group without a checked button. A text that does not convert gives
// `error` and no value.
using PageValue = std::variant<std::monostate, int32_t, bool, double, QString>;
PageValue ReadPageField(const PageField &f, QString *error);
void StorePageValue(const PageField &f, const PageValue &value);
