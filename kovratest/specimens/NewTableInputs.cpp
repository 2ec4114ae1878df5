// The input handlers of the new-specimen sheets: the shape selectors lay out
// the dimension row, the dimension inputs compute the area, the wood test
// item enables its inputs, numeric inputs filter their keys, a dimension that
// is no number is refused when it is left, a numeric input that is no number
// refuses a row, and the tension and compression sheets remember the last
// shape picked.

#include "kovratest/specimens/NewTableForm.h"

#include "common/CodeTables.h"
#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace {

struct ShapedSheet
{
    int32_t code;
    int no;
    const char *selector;
    const char *dimensions[3];
    const char *anchor; // the area (bend: span) input, whose left edge starts the row
    bool hasArea;
};

const ShapedSheet ShapedSheets[] = {
    {1, 1, "ComboBox1_7", {"Edit1_8", "Edit1_9", "Edit1_10"}, "Edit1_11", true},
    {2, 2, "ComboBox2_5", {"Edit2_6", "Edit2_7", "Edit2_8"}, "Edit2_9", true},
    {3, 3, "ComboBox3_5", {"Edit3_6", "Edit3_7", "Edit3_8"}, "Edit3_9", false},
    {4, 4, "ComboBox4_6", {"Edit4_7", "Edit4_8", "Edit4_9"}, "Edit4_10", true},
};

const ShapedSheet &shapedSheet(int32_t code)
{
    for (const ShapedSheet &sheet : ShapedSheets) {
        if (sheet.code == code)
            return sheet;
    }
    return ShapedSheets[0];
}

const char *const SizeCaptions[] = {"试样尺寸[直径(mm)]:", "试样尺寸[宽度(mm)*厚度(mm)]:",
                                    "试样尺寸[外径(mm)*壁厚(mm)]:"};

const char *const WoodEdits[] = {"Edit9_7", "Edit9_8", "Edit9_9", "Edit9_10",
                                 "Edit9_11", "Edit9_12", "Edit9_13", "Edit9_14"};

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

// The entry a selector holds: typed text that matches no entry selects none.
int selectedIndex(const QComboBox *combo)
{
    if (!combo->isEditable())
        return combo->currentIndex();
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// An area from the dimensions as they are typed. A text on its way to a
// number reads as an empty one; any other text that is no number leaves the
// area as it stands, unsaid until the field is left.
template <typename Compute> void computeTypedArea(Compute compute)
{
    try {
        compute();
    } catch (const EConvertError &) {
    }
}

float typedValue(const QLineEdit *edit)
{
    return TypedDimensionValue(edit->text());
}

} // namespace

const QStringList TNewTable::NumericInputs{
    "Edit1_8",  "Edit1_9",  "Edit1_10", "Edit1_11",  "Edit1_12",  "Edit2_6",   "Edit2_7",   "Edit2_8",
    "Edit2_9",  "Edit2_10", "Edit3_6",  "Edit3_7",   "Edit3_8",   "Edit3_9",   "Edit4_7",   "Edit4_8",
    "Edit4_9",  "Edit4_10", "Edit4_11", "Edit6_5",   "Edit6_6",   "Edit6_7",   "Edit6_8",   "Edit7_9",
    "Edit7_10", "Edit7_11", "Edit16_8", "Edit16_9",  "Edit16_10", "Edit17_8",  "Edit17_9",  "Edit17_10"};

const QStringList TNewTable::DimensionInputs{
    "Edit1_8", "Edit1_9", "Edit1_10", "Edit2_6", "Edit2_7", "Edit2_8",  "Edit4_7",  "Edit4_8",
    "Edit4_9", "Edit7_9", "Edit9_7",  "Edit9_8", "Edit9_9", "Edit9_10", "Edit16_8", "Edit17_8"};

void TNewTable::installInputHandlers()
{
    // Enter passes the filters, so it still reaches "确定".
    for (const QString &input : NumericInputs)
        NumericKeyFilter::install(EditNamed(input), true, true);
    for (const QString &input : DimensionInputs)
        EditNamed(input)->installEventFilter(this);

    const auto onCombo = [this](const char *combo, void (TNewTable::*handler)()) {
        connect(ComboNamed(name(combo)), &QComboBox::currentTextChanged, this, [this, handler] { (this->*handler)(); });
    };
    const auto onEdit = [this](const char *edit, void (TNewTable::*handler)()) {
        connect(EditNamed(name(edit)), &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };
    onCombo("ComboBox1_7", &TNewTable::ComboBox1_7Change);
    onCombo("ComboBox2_5", &TNewTable::ComboBox2_5Change);
    onCombo("ComboBox3_5", &TNewTable::ComboBox3_5Change);
    onCombo("ComboBox4_6", &TNewTable::ComboBox4_6Change);
    onCombo("ComboBox7_8", &TNewTable::ComboBox7_8Change);
    onCombo("ComboBox9_4", &TNewTable::ComboBox9_4Change);
    onEdit("Edit1_8", &TNewTable::Edit1_8Change);
    onEdit("Edit1_9", &TNewTable::Edit1_9Change);
    onEdit("Edit1_10", &TNewTable::Edit1_10Change);
    onEdit("Edit2_6", &TNewTable::Edit2_6Change);
    onEdit("Edit2_7", &TNewTable::Edit2_7Change);
    onEdit("Edit2_8", &TNewTable::Edit2_8Change);
    onEdit("Edit4_7", &TNewTable::Edit4_7Change);
    onEdit("Edit4_8", &TNewTable::Edit4_8Change);
    onEdit("Edit4_9", &TNewTable::Edit4_9Change);
    onEdit("Edit7_9", &TNewTable::Edit7_9Change);
    onEdit("Edit9_7", &TNewTable::Edit9_7Change);
    onEdit("Edit9_8", &TNewTable::Edit9_8Change);
    onEdit("Edit9_9", &TNewTable::Edit9_9Change);
    onEdit("Edit9_10", &TNewTable::Edit9_10Change);
    onEdit("Edit16_8", &TNewTable::Edit16_8Change);
    onEdit("Edit17_8", &TNewTable::Edit17_8Change);
    // A pick from the list, not a programmatic change, is remembered.
    connect(ComboNamed("ComboBox1_7"), &QComboBox::activated, this, &TNewTable::ComboBox1_7Click);
    connect(ComboNamed("ComboBox2_5"), &QComboBox::activated, this, &TNewTable::ComboBox2_5Click);
}

// ---- Shape layout

void TNewTable::layOutShape(int32_t code)
{
    const ShapedSheet &sheet = shapedSheet(code);
    const int shape = selectedIndex(ComboNamed(name(sheet.selector)));
    const int shapes = code == TestType::Bend ? 2 : 4;
    if (shape < 0 || shape >= shapes)
        return;

    QWidget *page = Sheet(*FindSpecimenEntry(code));
    const QString no = QString::number(sheet.no);
    auto *size = page->findChild<QLabel *>(QStringLiteral("SampleLWLabel%1_0").arg(no));
    auto *separator1 = page->findChild<QLabel *>(QStringLiteral("SampleLWLabel%1_1").arg(no));
    auto *separator2 = page->findChild<QLabel *>(QStringLiteral("SampleLWLabel%1_2").arg(no));
    QLineEdit *first = EditNamed(name(sheet.dimensions[0]));
    QLineEdit *second = EditNamed(name(sheet.dimensions[1]));
    QLineEdit *third = EditNamed(name(sheet.dimensions[2]));

    if (shape == OtherShape) {
        size->setVisible(false);
        first->setVisible(false);
    } else {
        size->setText(QString::fromUtf8(SizeCaptions[shape]));
        size->setVisible(true);
        first->setVisible(true);
    }
    const bool two = shape == PlateShape || shape == PipeShape;
    separator1->setVisible(two);
    second->setVisible(two);
    // The third dimension is never shown.
    separator2->setVisible(false);
    third->setVisible(false);

    // The row from the left edge of the anchor input.
    const auto placeAfter = [](QWidget *widget, const QWidget *left, int gap) {
        widget->move(left->x() + left->width() + gap, widget->y());
    };
    first->move(EditNamed(name(sheet.anchor))->x(), first->y());
    placeAfter(separator1, first, 4);
    placeAfter(second, separator1, 2);
    placeAfter(separator2, second, 4);
    placeAfter(third, separator2, 2);
}

void TNewTable::ComboBox1_7Change()
{
    layOutShape(1);
}
void TNewTable::ComboBox2_5Change()
{
    layOutShape(2);
}
void TNewTable::ComboBox3_5Change()
{
    layOutShape(3);
}
void TNewTable::ComboBox4_6Change()
{
    layOutShape(4);
}

// ---- Areas

void TNewTable::shapedSheetArea(int32_t code)
{
    const ShapedSheet &sheet = shapedSheet(code);
    computeTypedArea([&] {
        const int shape = selectedIndex(ComboNamed(name(sheet.selector)));
        float area = 0;
        switch (shape) {
        case RoundShape:
            area = RoundArea(typedValue(EditNamed(name(sheet.dimensions[0]))));
            break;
        case PlateShape:
        case PipeShape: {
            const float first = typedValue(EditNamed(name(sheet.dimensions[0])));
            const float second = typedValue(EditNamed(name(sheet.dimensions[1])));
            area = shape == PlateShape ? PlateArea(first, second) : PipeArea(first, second);
            break;
        }
        default:
            // "其他" or no shape: the area is what the operator types.
            return;
        }
        EditNamed(name(sheet.anchor))->setText(FixedAreaText(area));
    });
}

void TNewTable::Edit1_8Change()
{
    shapedSheetArea(1);
}
void TNewTable::Edit1_9Change()
{
    shapedSheetArea(1);
}
void TNewTable::Edit1_10Change()
{
    shapedSheetArea(1);
}
void TNewTable::Edit2_6Change()
{
    shapedSheetArea(2);
}
void TNewTable::Edit2_7Change()
{
    shapedSheetArea(2);
}
void TNewTable::Edit2_8Change()
{
    shapedSheetArea(2);
}
void TNewTable::Edit4_7Change()
{
    shapedSheetArea(4);
}
void TNewTable::Edit4_8Change()
{
    shapedSheetArea(4);
}
void TNewTable::Edit4_9Change()
{
    shapedSheetArea(4);
}

void TNewTable::ComboBox7_8Change()
{
    computeTypedArea([this] {
        const float diameter = typedValue(EditNamed("Edit7_9"));
        // The area follows the chosen entry, never a typed count.
        if (const std::optional<float> area = StrandArea(selectedIndex(ComboNamed("ComboBox7_8")), diameter))
            EditNamed("Edit7_10")->setText(FixedAreaText(*area));
    });
}

void TNewTable::Edit7_9Change()
{
    ComboBox7_8Change();
}

void TNewTable::diameterArea(const char *diameter, const char *area)
{
    computeTypedArea([&] {
        const float value = WireArea(typedValue(EditNamed(name(diameter))));
        EditNamed(name(area))->setText(SysPara ? SettingsAreaText(value, *SysPara) : FixedAreaText(value));
    });
}

void TNewTable::Edit16_8Change()
{
    diameterArea("Edit16_8", "Edit16_9");
}

void TNewTable::Edit17_8Change()
{
    diameterArea("Edit17_8", "Edit17_9");
}

// ---- Wood sheet

void TNewTable::ComboBox9_4Change()
{
    const std::optional<WoodInputs> inputs = WoodItemInputs(selectedIndex(ComboNamed("ComboBox9_4")));
    if (!inputs)
        return;
    QWidget *sheet = SamplePageControl->findChild<QWidget *>(QStringLiteral("WoodTabSheet"));
    for (std::size_t i = 0; i < inputs->size(); ++i) {
        const QString edit = name(WoodEdits[i]);
        EditNamed(edit)->setEnabled((*inputs)[i]);
        sheet->findChild<QLabel *>(QStringLiteral("Label") + edit.mid(4))->setEnabled((*inputs)[i]);
    }
}

void TNewTable::woodArea()
{
    const auto value = [this](WoodInput input) {
        const char *edit = input == WoodLength      ? "Edit9_7"
                           : input == WoodWidth     ? "Edit9_8"
                           : input == WoodThickness ? "Edit9_9"
                                                    : "Edit9_10";
        return typedValue(EditNamed(name(edit)));
    };
    computeTypedArea([&] {
        const std::optional<float> area = WoodItemArea(selectedIndex(ComboNamed("ComboBox9_4")), value);
        // Items without a formula keep the area the operator typed.
        if (area)
            EditNamed("Edit9_11")
                ->setText(SysPara ? SettingsAreaText(*area, *SysPara) : FixedAreaText(*area));
    });
}

void TNewTable::Edit9_7Change()
{
    woodArea();
}
void TNewTable::Edit9_8Change()
{
    woodArea();
}
void TNewTable::Edit9_9Change()
{
    woodArea();
}
void TNewTable::Edit9_10Change()
{
    woodArea();
}

// ---- Numeric inputs that hold no number

bool TNewTable::IsNumericInput(const QString &input)
{
    return NumericInputs.contains(input) || DimensionInputs.contains(input);
}

bool TNewTable::inputInUse(const QLineEdit *input) const
{
    const SpecimenEntry *entry = FindSpecimenEntry(SysPara ? SysPara->CurrentTestType : 0);
    const QWidget *sheet = entry ? Sheet(*entry) : nullptr;
    return sheet && sheet->isAncestorOf(input) && input->isVisibleTo(sheet) && input->isEnabledTo(sheet);
}

QString TNewTable::stagedText(const QString &input) const
{
    const QString text = inputText(input);
    // Whatever put it there (a selector, a template), a text nobody can reach
    // to correct is not staged.
    if (IsNumericInput(input) && !IsDimensionText(text) && !inputInUse(EditNamed(input)))
        return {};
    return text;
}

QLineEdit *TNewTable::inputWithoutNumber(QString &column) const
{
    const SpecimenEntry *entry = FindSpecimenEntry(SysPara ? SysPara->CurrentTestType : 0);
    if (!entry)
        return nullptr;
    for (const SpecimenItem &item : entry->items) {
        if (!item.input || !IsNumericInput(QString::fromLatin1(item.input)))
            continue;
        QLineEdit *edit = EditNamed(QString::fromLatin1(item.input));
        if (edit && inputInUse(edit) && !IsDimensionText(edit->text())) {
            column = QString::fromUtf8(item.column);
            return edit;
        }
    }
    return nullptr;
}

void TNewTable::refuseText(QLineEdit *input, const QString &caption)
{
    const QScopedValueRollback<bool> refusing(refusing_, true);
    const QString said = NotANumberText(input->text());
    ShowConvertError(EConvertError(caption.isEmpty() ? said : caption + QStringLiteral("：") + said));
    if (input->isVisible() && input->isEnabled()) {
        input->activateWindow();
        input->setFocus(Qt::OtherFocusReason);
    }
}

bool TNewTable::stagingRefused()
{
    QString column;
    QLineEdit *input = inputWithoutNumber(column);
    if (input)
        refuseText(input, column);
    return input != nullptr;
}

bool TNewTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || refusing_ || !isVisible())
        return QDialog::eventFilter(watched, event);
    // A window over the dialog (a box, another program) or the field's own
    // popup takes the focus for a while: the operator has not left the field.
    // Nor is anything said on the way to "取消", which discards it all, or of
    // a field that has just been hidden or disabled.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    auto *input = qobject_cast<QLineEdit *>(watched);
    if (!input || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        QApplication::focusWidget() == CancelBitBtn || !input->isVisible() || !input->isEnabled() ||
        IsDimensionText(input->text()))
        return QDialog::eventFilter(watched, event);
    // The field lets the focus go first, so that it takes the focus back whole.
    static_cast<QObject *>(input)->event(event);
    refuseText(input);
    return true;
}

// ---- Remembered shape

void TNewTable::ComboBox1_7Click()
{
    if (SysPara)
        SysPara->nTensionSampleFormTypeIndex = selectedIndex(ComboNamed("ComboBox1_7"));
}

void TNewTable::ComboBox2_5Click()
{
    if (SysPara)
        SysPara->nCompressionSampleFormTypeIndex = selectedIndex(ComboNamed("ComboBox2_5"));
}

void TNewTable::applyRememberedShape(const char *selector, int32_t index)
{
    QComboBox *combo = ComboNamed(name(selector));
    // An index the list does not hold clears the selection; the layout stays.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void TNewTable::TensionTabSheetShow()
{
    if (SysPara)
        applyRememberedShape("ComboBox1_7", SysPara->nTensionSampleFormTypeIndex);
    ComboBox1_7Change();
}

void TNewTable::CompressTabSheetShow()
{
    if (SysPara)
        applyRememberedShape("ComboBox2_5", SysPara->nCompressionSampleFormTypeIndex);
    ComboBox2_5Change();
}
