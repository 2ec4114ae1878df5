/*
 * Turns a table of rows into captions and controls on a panel, in two passes: the first measures
 * the captions to fix where the controls start, the second creates and places the widgets. The
 * panel is the parent of them all, so Qt deletes them with it. WithSpecimenRows prepares such a
 * table by putting the common rows in front of a board's own.
 */
#include "kovratest/testtypes/BoardPanel.h"

#include "platform/RecordSetControls.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

void LayOutPanelColumn(QWidget *panel, const std::vector<PanelRow> &rows, int left, int right, int pitch,
                       int firstRow, int captionWidth)
{
    // A pitch of 26 gives the full height of 21; a pitch of 20 cuts it to 19, so that neighbours
    // do not overlap.
    const int height = std::min(PanelEditHeight, pitch - 1);
    const QFontMetrics metrics(panel->font());
    int labelWidth = captionWidth;
    for (const PanelRow &row : rows)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromUtf8(row.caption)));
    labelWidth += 2;
    // With left 8, right 200 and a label width of 72, the controls start at 80 and are 120 wide.
    // The right edge must lie beyond the widest caption.
    const int editX = left + labelWidth;
    const int editW = right - editX;
    int y = PanelTop + firstRow * pitch;
    for (const PanelRow &row : rows) {
        auto *label = new QLabel(QString::fromUtf8(row.caption), panel);
        if (row.label)
            label->setObjectName(QLatin1String(row.label));
        // Centres the 16-pixel caption on its control, one pixel lower: 3 below the row's top at
        // height 21.
        label->setGeometry(left, y + (height - 16) / 2 + 1, labelWidth, 16);
        const QString name = QString::fromStdString(row.control);
        QWidget *control = nullptr;
        // The prefix alone decides the kind; a name with neither prefix becomes a DbEdit.
        if (name.startsWith(QLatin1String("DBComboBox"))) {
            auto *combo = new DbComboBox(panel);
            combo->setEditable(false);
            if (row.items)
                combo->addItems(QString::fromUtf8(row.items).split(QLatin1Char('|')));
            combo->SetDataField(QString::fromUtf8(row.column));
            control = combo;
        } else if (name.startsWith(QLatin1String("DateTimePicker"))) {
            auto *picker = new QDateEdit(panel);
            // The short date form, as the column has little room.
            picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
            picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
            control = picker;
        } else {
            auto *edit = new DbEdit(panel);
            edit->SetDataField(QString::fromUtf8(row.column));
            control = edit;
        }
        control->setObjectName(name);
        control->setGeometry(editX, y, editW, height);
        if (row.hint)
            control->setToolTip(QString::fromUtf8(row.hint));
        y += pitch;
    }
}

std::vector<PanelRow> WithSpecimenRows(std::vector<PanelRow> rest)
{
    std::vector<PanelRow> rows{
        {"DBEdit1_1", "批号", nullptr, "试样批号:"},
        {"DBEdit1_2", "编号", nullptr, "试样编号:"},
        {"DBEdit1_3", "材质", nullptr, "材质:"},
        {"DBEdit1_4", "规格", nullptr, "规格:"},
        {"DateTimePicker1_5", nullptr, nullptr, "试验日期:"},
        {"DBEdit1_6", "试验温度", nullptr, "温度(℃):"},
        {"DBEdit1_7", "试验人", nullptr, "试验人:"},
    };
    // Seven rows come first, so at the default pitch and first row the board's own rows start at y
    // = 6 + 7 * 26 = 188.
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}
