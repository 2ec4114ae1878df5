// The controls of the new-specimen dialog, built from the per-type table:
// one sheet per test type with a label and an input per column, the shaped
// sheets with their size label and dimension row, the template group, the
// buttons and the staging grid.

#include "kovratest/specimens/NewTableForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "platform/NamedChild.h"
#include "platform/RecordSetGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// Geometry of the dialog (client area 436 x 579) and of a sheet's rows.
constexpr int DialogWidth = 436;
// The staging grid and the bottom buttons just fit into this height: the grid starts at 330 + 34 =
// 364 and ends at 547, and the buttons start at 579 - 29 = 550.
constexpr int DialogHeight = 579;
constexpr int PanelWidth = 300;
constexpr int PanelHeight = 330;
constexpr int LabelLeft = 6;
constexpr int LabelWidth = 120;
constexpr int InputLeft = 128;
constexpr int InputWidth = 160;
constexpr int RowHeight = 20;
// With the gap of 6 that buildSheet adds, one dimension takes 44 + 8 + 6 = 58 pixels, so the three
// inputs start at 128, 186 and 244. The third ends at 288, the same right edge as a full input
// (128 + 160).
constexpr int DimensionWidth = 44;
constexpr int SeparatorWidth = 8;

// "Edit9_7" gives "Label9_7": each input's label carries the input's numbers.
QString labelName(const QString &input)
{
    // The cut is at the first digit, not at a fixed length, so "ComboBox1_7" gives "Label1_7" just
    // as well. ComboBox9_4Change builds the same names for its labels, so the two must agree.
    const int at = input.indexOf(QRegularExpression(QStringLiteral("\\d")));
    return QStringLiteral("Label") + input.mid(at);
}

// Counts the rows buildSheet will lay out, so both must skip and group the items alike.
// Captionless items are the dimensions, and together they take two rows however many there are:
// eight captioned items and three dimensions give 10.
int rowCount(const SpecimenEntry &entry)
{
    int rows = 0;
    bool dimensions = false;
    for (const SpecimenItem &item : entry.items) {
        if (item.kind == InputKind::GaugeLength)
            continue;
        if (item.caption)
            ++rows;
        else if (!dimensions)
            rows += 2, dimensions = true; // size label on its own row, then the inputs
    }
    return rows;
}

} // namespace

const char *const NewTableTitle = "新建";

void TNewTable::buildLayout()
{
    setWindowTitle(QString::fromUtf8(NewTableTitle));
    // CustomizeWindowHint turns off the default title bar hints, so only the title is asked for
    // and no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls are placed at fixed coordinates without a layout, so the window must keep its
    // size.
    setFixedSize(DialogWidth, DialogHeight);
    QFont dialogFont;
    // Qt falls back to the second family where the first is not installed.
    dialogFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    Panel1 = NamedChild<QWidget>(this, QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, PanelWidth, PanelHeight);
    SamplePageControl = NamedChild<QTabWidget>(Panel1, QStringLiteral("SamplePageControl"));
    SamplePageControl->setGeometry(0, 0, PanelWidth, PanelHeight);
    SamplePageControl->setDocumentMode(true);

    // The sheets lie in the order of their numbers; the entries are ordered by code.
    std::vector<const SpecimenEntry *> bySheet(SpecimenEntries().size(), nullptr);
    // The numbers must run from 1 to the number of entries with none repeated: at() throws for a
    // number outside that range, and a number left out would leave a null pointer for the loop
    // below to dereference.
    for (const SpecimenEntry &entry : SpecimenEntries())
        bySheet.at(std::size_t(entry.no - 1)) = &entry;
    for (const SpecimenEntry *entry : bySheet)
        buildSheet(*entry);

    GroupBox3 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox3"));
    GroupBox3->setTitle(QStringLiteral("试样模板"));
    // The group is 436 - 300 - 4 = 132 wide, which leaves the 116 wide controls a margin of 8 on
    // each side.
    GroupBox3->setGeometry(PanelWidth + 2, 0, DialogWidth - PanelWidth - 4, PanelHeight);
    SampleModalListBox = NamedChild<QListWidget>(GroupBox3, QStringLiteral("SampleModalListBox"));
    SampleModalListBox->setGeometry(8, 20, 116, 240);
    SaveSampleModalBitBtn = NamedChild<QPushButton>(GroupBox3, QStringLiteral("SaveSampleModalBitBtn"));
    SaveSampleModalBitBtn->setText(QStringLiteral("保存模板"));
    SaveSampleModalBitBtn->setGeometry(8, 268, 116, 25);
    DelSampleModalBitBtn = NamedChild<QPushButton>(GroupBox3, QStringLiteral("DelSampleModalBitBtn"));
    DelSampleModalBitBtn->setText(QStringLiteral("删除模板"));
    DelSampleModalBitBtn->setGeometry(8, 298, 116, 25);
    // SampleModalListBoxClick enables this once a line is selected, and a finished delete disables
    // it again.
    DelSampleModalBitBtn->setEnabled(false);

    NewTableBitBtn = NamedChild<QPushButton>(this, QStringLiteral("NewTableBitBtn"));
    NewTableBitBtn->setText(QStringLiteral("新建"));
    NewTableBitBtn->setGeometry(4, PanelHeight + 4, 80, 25);
    NewMultiTableBitBtn = NamedChild<QPushButton>(this, QStringLiteral("NewMultiTableBitBtn"));
    NewMultiTableBitBtn->setText(QStringLiteral("成批新建"));
    NewMultiTableBitBtn->setGeometry(90, PanelHeight + 4, 80, 25);
    DelTableBitBtn = NamedChild<QPushButton>(this, QStringLiteral("DelTableBitBtn"));
    DelTableBitBtn->setText(QStringLiteral("删除"));
    DelTableBitBtn->setGeometry(176, PanelHeight + 4, 80, 25);
    DelTableBitBtn->setEnabled(false);

    BrowseDBGrid = NamedChild<DbGrid>(this, QStringLiteral("BrowseDBGrid"));
    BrowseDBGrid->setGeometry(0, PanelHeight + 34, 435, 183);
    BrowseDBGrid->setTabKeyNavigation(true);
    BrowseDBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    BrowseDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BrowseDBGrid->setShowGrid(true);

    OKBitBtn = NamedChild<QPushButton>(this, QStringLiteral("OKBitBtn"));
    OKBitBtn->setText(QStringLiteral("确定"));
    OKBitBtn->setGeometry(272, DialogHeight - 29, 75, 25);
    OKBitBtn->setEnabled(false);
    CancelBitBtn = NamedChild<QPushButton>(this, QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setText(QStringLiteral("取消"));
    CancelBitBtn->setGeometry(355, DialogHeight - 29, 75, 25);

    // Enter presses "确定" only: no other button takes the default on focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // findChildren also searches nested widgets, so the loop above reaches the template buttons
    // inside GroupBox3, but it sees only buttons that exist by then. One created later would keep
    // the auto-default that a push button in a dialog has.
    OKBitBtn->setDefault(true);
}

// Rewrites the labels of the items marked captionInNewtons, with the unit chosen by the current
// maximum load; without settings it is not kilonewtons. buildSheet puts in the table's plain
// caption, so this has to run after it. A sheet or label that cannot be found is passed over.
void TNewTable::applyForceCaptions(const SpecimenEntry &entry)
{
    const bool kN = SysPara && ForceInKiloNewton(SysPara->CurMaxLoad);
    QWidget *sheet = Sheet(entry);
    for (const SpecimenItem &item : entry.items)
        if (item.captionInNewtons && sheet)
            if (auto *label = sheet->findChild<QLabel *>(labelName(QString::fromLatin1(item.input))))
                label->setText(SpecimenItemCaption(item, kN));
}

// Builds one tab from the items in table order. y is the top of the next row and moves down by
// pitch after each row, while dimension counts the captionless inputs already placed, which share
// a single row.
void TNewTable::buildSheet(const SpecimenEntry &entry)
{
    auto *sheet = NamedChild<QWidget>(SamplePageControl, QString::fromLatin1(entry.sheet));
    const int index = SamplePageControl->addTab(sheet, QStringLiteral("试样信息"));
    // In the design every tab shows but that of the pressboard sheet.
    SamplePageControl->setTabVisible(index, entry.code != TestType::PressboardPresspaper);

    // The rows share 330 - 30 = 300 pixels. Up to 12 rows keep the full pitch of 24, 13 rows get
    // 300 / 13 = 23, and 15 rows get 20, just the height of an input. The max keeps an entry
    // without rows from dividing by zero.
    const int available = PanelHeight - 30;
    const int pitch = std::min(24, available / std::max(1, rowCount(entry)));
    const QString no = QString::number(entry.no);
    int y = 6;
    int dimension = 0;
    for (const SpecimenItem &item : entry.items) {
        if (item.kind == InputKind::GaugeLength)
            continue;
        const QString input = QString::fromLatin1(item.input);
        if (!item.caption) {
            // The dimension row: the size label on its own row, then three
            // inputs from the left edge of the input column.
            if (dimension == 0) {
                // layOutShape finds this label and the two separators by these names, built from
                // the sheet number and 0, 1 or 2.
                auto *size = NamedChild<QLabel>(sheet, QStringLiteral("SampleLWLabel%1_0").arg(no));
                // This text stands only until layOutShape puts in the caption of the chosen shape.
                size->setText(QStringLiteral("试样尺寸(长*宽):"));
                size->setGeometry(LabelLeft, y + 2, PanelWidth - 2 * LabelLeft, RowHeight - 4);
                y += pitch;
            }
            const int left = InputLeft + dimension * (DimensionWidth + SeparatorWidth + 6);
            auto *edit = NamedChild<QLineEdit>(sheet, input);
            edit->setText(QString::fromLatin1(item.initial));
            edit->setGeometry(left, y, DimensionWidth, RowHeight);
            // A separator stands between two neighbours, so the third input has none after it.
            if (dimension < 2) {
                auto *separator = NamedChild<QLabel>(sheet, QStringLiteral("SampleLWLabel%1_%2").arg(no).arg(dimension + 1));
                separator->setText(QStringLiteral("*"));
                separator->setGeometry(left + DimensionWidth + 4, y + 2, SeparatorWidth, RowHeight - 4);
            }
            // y moves on only after the third input, so a sheet with dimension inputs must list
            // exactly three; with fewer, the next row would be laid over them.
            if (++dimension == 3)
                y += pitch;
            continue;
        }
        // The label takes its name from the input, which is how applyForceCaptions finds it again
        // from the item alone.
        auto *label = NamedChild<QLabel>(sheet, labelName(input));
        label->setText(QString::fromUtf8(item.caption));
        label->setGeometry(LabelLeft, y + 2, LabelWidth, RowHeight - 4);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QWidget *control = nullptr;
        switch (item.kind) {
        case InputKind::Edit: {
            auto *edit = NamedChild<QLineEdit>(sheet, input);
            edit->setText(QString::fromLatin1(item.initial));
            control = edit;
            break;
        }
        case InputKind::Combo:
        case InputKind::FixedCombo: {
            auto *combo = NamedChild<QComboBox>(sheet, input);
            // A Combo also accepts typed text, a FixedCombo only its entries. putInput makes the
            // same distinction when a template is loaded.
            combo->setEditable(item.kind == InputKind::Combo);
            // Typed text is not added to the list on Enter, so the positions that the handlers
            // read as shapes or wood items stay those of the table.
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const char *text : item.entries)
                combo->addItem(QString::fromUtf8(text));
            combo->setCurrentIndex(0);
            control = combo;
            break;
        }
        case InputKind::Date: {
            auto *picker = NamedChild<QDateEdit>(sheet, input);
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            control = picker;
            break;
        }
        // Not reached, since such items are skipped at the top of the loop; the case keeps the
        // switch complete. The other kinds each set control, so the pointer is not null below.
        case InputKind::GaugeLength:
            break;
        }
        control->setGeometry(InputLeft, y, InputWidth, RowHeight);
        y += pitch;
    }
}
