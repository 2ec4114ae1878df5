/*
 * Supplies the building blocks of specimen panels: captioned data-bound edits, the date picker,
 * lists and a dimension row whose visible edits follow the shape. A board calls the add functions
 * while it is built, then areaInputs to wire the dimensions. Edits are found again by number, 7 to
 * 9 being the dimensions and 10 the area. Typing a dimension marks it red; Enter computes the area
 * into the shared fSo, shows it and runs the board's own recalculation. The index of the shape
 * list selects both the layout and the area rule.
 */
#include "kovratest/testtypes/SpecimenInputsBoard.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>

namespace {

constexpr int EditH = 21;
// The left captions start close to the panel's edge: "So(mm^2):" needs the room.
constexpr int LeftCaptionX = 4;

} // namespace

TSpecimenInputsBoard::TSpecimenInputsBoard(int32_t testType, QWidget *parent)
    : TDataBoardFrame(testType, parent)
{
}

QLabel *TSpecimenInputsBoard::LabelNamed(const char *name) const
{
    return Panel1->findChild<QLabel *>(QLatin1String(name));
}

DbEdit *TSpecimenInputsBoard::addEdit(const Row &row)
{
    // The number becomes the object name, 10 giving DBEdit1_10. The temporary byte array lives
    // until the whole expression ends, so the pointer stays valid through the call.
    auto *edit =
        Named(new DbEdit(Panel1), QStringLiteral("DBEdit1_%1").arg(row.number).toLatin1().constData());
    edit->SetDataField(QString::fromUtf8(row.column));
    edit->setGeometry(row.x, row.y, row.w, EditH);
    if (row.editHint)
        edit->setToolTip(QString::fromUtf8(row.editHint));
    // Captions of the left column start at the panel's edge, those of the right one at 153.
    const int labelX = row.x < 150 ? LeftCaptionX : 153;
    auto *label = new QLabel(QString::fromUtf8(row.caption), Panel1);
    if (row.label)
        label->setObjectName(QLatin1String(row.label));
    // One pixel is left between caption and edit: an edit at x 66 gets a caption 61 wide from 4,
    // one at 215 also 61 wide, from 153.
    label->setGeometry(labelX, row.y + 3, row.x - labelX - 1, 16);
    if (row.labelHint)
        label->setToolTip(QString::fromUtf8(row.labelHint));
    InstallFocusColours(edit);
    return edit;
}

void TSpecimenInputsBoard::addDatePicker(int y)
{
    auto *label = new QLabel(QStringLiteral("试验日期:"), Panel1);
    label->setGeometry(LeftCaptionX, y + 3, 61 - 1 - LeftCaptionX, 16);
    DateTimePicker1_3 = Named(new QDateEdit(Panel1), "DateTimePicker1_3");
    DateTimePicker1_3->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    DateTimePicker1_3->setCalendarPopup(true);
    DateTimePicker1_3->setGeometry(61, y, 214, EditH);
    // The frame's own pointer is set too, so that code of the base class reaches the same picker.
    DatePicker = DateTimePicker1_3;
    InstallFocusColours(DateTimePicker1_3);
}

DbComboBox *TSpecimenInputsBoard::addList(const char *name, const char *column, const char *caption,
                                          const QStringList &items, int y, const char *labelName)
{
    auto *label = new QLabel(QString::fromUtf8(caption), Panel1);
    if (labelName)
        label->setObjectName(QLatin1String(labelName));
    label->setGeometry(LeftCaptionX, y + 3, 61 - 1 - LeftCaptionX, 16);
    auto *combo = Named(new DbComboBox(Panel1), name);
    combo->setEditable(false);
    combo->addItems(items);
    combo->SetDataField(QString::fromUtf8(column));
    combo->setGeometry(61, y, 214, EditH);
    return combo;
}

void TSpecimenInputsBoard::addShapeRow(int labelY, int editY)
{
    SampleLWLabel = Named(new QLabel(QStringLiteral("试样尺寸(长*宽):"), Panel1), "SampleLWLabel");
    SampleLWLabel->setGeometry(LeftCaptionX, labelY, 276 - LeftCaptionX, 16);
    const Row dims[] = {{7, "尺寸1", nullptr, "", nullptr, "按回车后生效", 62, editY, 60},
                        {8, "尺寸2", nullptr, "", nullptr, "按回车后生效", 138, editY, 60},
                        {9, "尺寸3", nullptr, "", nullptr, "按回车后生效", 215, editY, 60}};
    for (const Row &row : dims) {
        auto *edit =
            Named(new DbEdit(Panel1), QStringLiteral("DBEdit1_%1").arg(row.number).toLatin1().constData());
        edit->SetDataField(QString::fromUtf8(row.column));
        edit->setGeometry(row.x, row.y, row.w, EditH);
        edit->setToolTip(QString::fromUtf8(row.editHint));
        InstallFocusColours(edit);
    }
    SampleLWLabel1 = Named(new QLabel(QStringLiteral("*"), Panel1), "SampleLWLabel1");
    SampleLWLabel1->setGeometry(126, editY + 3, 8, 16);
    SampleLWLabel2 = Named(new QLabel(QStringLiteral("*"), Panel1), "SampleLWLabel2");
    SampleLWLabel2->setGeometry(203, editY + 3, 8, 16);
    SampleLWLabel2->hide();
    Edit(9)->hide();
}

void TSpecimenInputsBoard::addSpecimenRows()
{
    addEdit({1, "批号", nullptr, "试样批号:", nullptr, nullptr, 61, 9, 214});
    addEdit({2, "编号", nullptr, "试样编号:", nullptr, nullptr, 61, 33, 214});
    addDatePicker(57);
    addEdit({4, "试验温度", nullptr, "温度(℃):", nullptr, nullptr, 61, 81, 214});
    addEdit({5, "试验人", nullptr, "试验人:", nullptr, nullptr, 61, 105, 214});
    // The item order is the shape index that LayOutDimensionRow and ApplyAreaRule work by, so it
    // must not be rearranged.
    DBComboBox1_6 = addList(
        "DBComboBox1_6", "形状", "试样类型:",
        {QStringLiteral("圆材"), QStringLiteral("板材"), QStringLiteral("管材"), QStringLiteral("其他")}, 130,
        "Label8");
}

void LayOutDimensionRow(const DimensionRow &row, int shape)
{
    static const char *const captions[] = {
        "试样尺寸[直径(mm)]:", "试样尺寸[宽度(mm)*厚度(mm)]:", "试样尺寸[外径(mm)*壁厚(mm)]:", "试样尺寸:"};
    if (shape < 0 || shape > 3)
        return;
    row.caption->setText(QString::fromUtf8(captions[shape]));
    // Item 0 shows one edit, items 1 and 2 show two with a star between them, item 3 shows none.
    const bool first = shape != 3, second = shape == 1 || shape == 2;
    row.first->setVisible(first);
    row.firstStar->setVisible(second);
    row.second->setVisible(second);
    // Each position comes from the widget before it, so the moves must run from left to right.
    // With the first edit at 66 and 60 wide, and stars 8 wide, the star lands at 130, the second
    // edit at 140, its star at 204 and the third edit at 214.
    row.firstStar->move(row.first->x() + row.first->width() + 4, row.firstStar->y());
    row.second->move(row.firstStar->x() + row.firstStar->width() + 2, row.second->y());
    row.secondStar->move(row.second->x() + row.second->width() + 4, row.secondStar->y());
    row.third->move(row.secondStar->x() + row.secondStar->width() + 2, row.third->y());
    row.secondStar->hide();
    row.third->hide();
}

void TSpecimenInputsBoard::LayOutShapeRow(int shape, QWidget *anchor)
{
    if (shape < 0 || shape > 3)
        return;
    // The row starts under the anchor edit; the caption goes with the dimensions.
    Edit(7)->move(anchor->x(), Edit(7)->y());
    LayOutDimensionRow({SampleLWLabel, Edit(7), SampleLWLabel1, Edit(8), SampleLWLabel2, Edit(9)}, shape);
    // LayOutDimensionRow gives 其他 a caption text too; here that caption is hidden along with the
    // edits.
    SampleLWLabel->setVisible(shape != 3);
}

void TSpecimenInputsBoard::ShowShapeDimensions()
{
    // A board may bind this list to another column, as the wheel board does for manufacturers, so
    // the column is checked before the index is read as a shape. isVisibleTo also gives a useful
    // answer while the board itself is hidden.
    if (DBComboBox1_6 && SampleLWLabel && DBComboBox1_6->DataField() == QStringLiteral("形状") &&
        DBComboBox1_6->isVisibleTo(this))
        LayOutShapeRow(DBComboBox1_6->currentIndex(), Edit(10));
}

void TSpecimenInputsBoard::ApplyAreaRule()
{
    float area = 0;
    switch (DBComboBox1_6->currentIndex()) {
    case RoundShape:
        area = RoundArea(EditValue(7));
        break;
    case PlateShape:
        area = PlateArea(EditValue(7), EditValue(8));
        break;
    case PipeShape:
        area = PipeArea(EditValue(7), EditValue(8));
        break;
    default:
        return;
    }
    StoreShared(AnalysisResult->fSo, area);
}

void TSpecimenInputsBoard::areaInputs(const std::function<void()> &recalculate)
{
    // The Enter handler holds its own copy of recalculate, since the caller's function object may
    // be gone by the time Enter is pressed.
    for (int dimension : {7, 8, 9})
        numeric(
            dimension, [this, dimension] { SetTextColour(dimension, Qt::red); },
            [this, dimension, recalculate] {
                // fSo is updated before recalculate runs, which would otherwise work with the area
                // of the old dimensions.
                ApplyAreaRule();
                ShowAreaText(10);
                SetTextColour(dimension, Qt::black);
                recalculate();
            });
    // These handlers compute the area from edits 7 and 8, not from the text of edit 10, so for
    // round, plate and pipe a typed area is overruled.
    numeric(
        10, [this] { ApplyAreaRule(); }, recalculate,
        [this] {
            ApplyAreaRule();
            ShowAreaText(10);
        });
}

TDataBoardFrame::SpecimenSizes TSpecimenInputsBoard::areaAndGaugeLength(const RowCells &cells)
{
    return {CellValue(cells, "面积"), CellValue(cells, "原始标距"), std::nullopt};
}

std::vector<QString> TSpecimenInputsBoard::shapeAndDimensions()
{
    return {QStringLiteral("形状"), QStringLiteral("尺寸1"), QStringLiteral("尺寸2"),
            QStringLiteral("尺寸3")};
}
