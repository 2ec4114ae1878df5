#pragma once
// The specimen panel of a data board laid out from a table: one row per
// control, its caption on the left (as wide as the widest caption of the
// column, measured in the board's font) and the control taking the rest.
// The kind of control follows its name: DBEdit (data-aware edit), DBComboBox
// (data-aware drop-down list) or DateTimePicker (short date, not data-aware).

#include <string>
#include <vector>

class QWidget;

struct PanelRow
{
    std::string control; // objectName
    const char *column;  // bound column; null for the date picker
    const char *label;   // objectName of the caption; null: a plain caption
    const char *caption;
    const char *hint = nullptr;  // the control's hint
    const char *items = nullptr; // a drop-down list's items, '|' between them
};

inline constexpr int PanelRowPitch = 26;
inline constexpr int PanelTop = 6;
inline constexpr int PanelEditHeight = 21;

// Lays the rows out top-down between x = left and x = right of the panel,
// one every `pitch` pixels (a long column takes a smaller pitch; its controls
// stay one pixel apart), from row `firstRow`; the captions are at least
// `captionWidth` wide (a caption that changes later).
void LayOutPanelColumn(QWidget *panel, const std::vector<PanelRow> &rows, int left, int right,
                       int pitch = PanelRowPitch, int firstRow = 0, int captionWidth = 0);

// The rows most boards start with: batch, number, material, size (规格),
// the date picker DateTimePicker1_5, temperature and tester; then `rest`.
std::vector<PanelRow> WithSpecimenRows(std::vector<PanelRow> rest);

// The hint of the edits whose value takes effect with Enter.
inline constexpr const char *EnterHint = "按回车后生效";
