#pragma once
// The cross-section areas the new-specimen sheets compute from their
// dimension inputs, and the texts they are written in. Inputs and results
// are held in float, as the sheets hold them; intermediates are double.

#include "common/WoodTestItems.h"
#include "platform/NumberFormat.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct SYSPARA;

// A dimension input: the empty text is 0, anything else goes through
// StrToFloat (EConvertError for a text that is no number) and is rounded to
// float.
float DimensionValue(const QString &text);
// A text DimensionValue reads: empty or a number.
bool IsDimensionText(const QString &text);
// A dimension while it is being typed: the start of a number reads as the
// empty text does; anything else as DimensionValue.
float TypedDimensionValue(const QString &text);

// Shapes of the shaped sheets, by the selector's index.
enum SpecimenShape { RoundShape = 0, PlateShape = 1, PipeShape = 2, OtherShape = 3 };

// Round: 3.1415926 d² / 4; plate: a b; pipe: 3.1415926 t (D - t), 0 below 0.1.
float RoundArea(float diameter);
float PlateArea(float width, float thickness);
float PipeArea(float outer, float wall);
// The pipe's product without the bound: negative when the wall exceeds the
// outer diameter (the Su calculator keeps it so).
float PipeSection(float outer, float wall);

// Steel strand of 2, 3 or 7 wires (selector index 0, 1, 2); nothing for any
// other index.
std::optional<float> StrandArea(int wireIndex, float diameter);
// Steel wire and bar: π d² / 4 with π to full double precision.
float WireArea(float diameter);

// The wood sheet's inputs by test item: length, width, thickness, diameter,
// area, coefficient, support span, moisture (Edit9_7 to Edit9_14).
using WoodInputs = std::array<bool, 8>;
std::optional<WoodInputs> WoodItemInputs(int item);
// Which dimensions feed the area of a wood test item: the wood board's rule
// (WoodTestItems), which the new-specimen sheet follows too.
WoodAreaFormula WoodItemFormula(int item);
// The area of a wood test item from its dimensions (mm), each read through
// `dimension` (WoodLength, WoodWidth, WoodThickness or WoodDiameter) only when
// the formula takes it, in the formula's order; nothing for an item without a
// formula, which keeps the area held.
std::optional<float> WoodItemArea(int item, const std::function<float(WoodInput)> &dimension);

// Fixed two decimals of the value at 7 significant digits (78.54, 0.00).
QString FixedAreaText(float area);
// By the settings: nAreaEffectiveNumber significant digits when bAreaEffective,
// else nAeraPrecision decimals.
QString SettingsAreaText(float area, const SYSPARA &settings);
