#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QCoreApplication>
#include <QDateEdit>

TMetalsCuppingTestData *MetalsCuppingTestData = nullptr;

namespace {

QString cuppingTest(const QString &standard)
{
    return QStringLiteral("金属杯突试验(") + standard + QStringLiteral(")");
}

} // namespace

TMetalsCuppingTestData::TMetalsCuppingTestData(QWidget *parent)
    : TDataBoardFrame(TestType::MetalsCupping, parent)
{
    LayOutPanel({}, 3, "DateTimePicker1_4");
    DateTimePicker1_4 = Panel1->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1_4"));
    DBComboBox1_7 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_7"));
    DBComboBox1_7->addItems({QStringLiteral("GB4156-84"), QStringLiteral("E643-78")});
    connect(DBComboBox1_7, &QComboBox::activated, this, [this] { DBComboBox1_7Change(); });
    for (int number : {13, 14})
        numeric(Edit(number));
    numeric(Edit(15), {}, [this] { DBEdit1_15Enter(); });
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(edit);
    MetalsCuppingTestData = this;
    FormCreate();
}

TMetalsCuppingTestData::~TMetalsCuppingTestData()
{
    if (MetalsCuppingTestData == this)
        MetalsCuppingTestData = nullptr;
}

std::optional<QString> TMetalsCuppingTestData::CuppingCaption(const QString &standard)
{
    if (!SwitchCaptionOf)
        return std::nullopt;
    const QByteArray test = cuppingTest(standard).toUtf8();
    return SwitchCaptionOf(TestType::MetalsCupping, test.constData());
}

void TMetalsCuppingTestData::DBComboBox1_7Change()
{
    const int index = DBComboBox1_7->currentIndex();
    // No standard chosen is no standard to store.
    if (index >= 0 && SysPara)
        SysPara->Type = index;
    const auto caption = CuppingCaption(index == 1 ? QStringLiteral("E643-78") : QStringLiteral("GB4156-84"));
    if (caption && SetMainCaption)
        SetMainCaption(*caption);
}

void TMetalsCuppingTestData::DBEdit1_15Enter()
{
    RecordSet *q = Query();
    if (!RowWritable())
        return;
    const QString text = Edit(15)->text();
    const QString column = QStringLiteral("杯突值");
    double value = 0;
    if (!TryStrToFloat(text, value)) {
        if (WaitingTest::OnShownRow()) {
            // Only the typing goes back: the rest of the row is the waiting test's.
            PutBackTyping(Edit(15));
        } else {
            // The row keeps its value, the stored one: every value taken is
            // posted at once.
            const std::map<QString, StoredCell> stored = StoredCells();
            const auto it = stored.find(q->FieldByName(column).FieldName());
            WriteRow([&] {
                q->FieldByName(column).SetAsString(it == stored.end() ? QString() : it->second.text);
            });
        }
        StrToFloat(text); // the conversion error says why
        return;
    }
    // Stored at once; while a test waits on the row, with the test, and the
    // answer no types it again as the operator's.
    if (!PostRow([&] { q->FieldByName(column).SetAsString(text); }))
        return;
    // A running test or return ends at the value it started with.
    if (!bTestRunning && !bReturnRun)
        fCuppingValue.store(float(value));
}

void TMetalsCuppingTestData::QuickNewStarting()
{
    if (SysPara)
        DBComboBox1_7->setCurrentIndex(SysPara->Type);
}

void TMetalsCuppingTestData::QuickNewDone()
{
    if (SysPara)
        DBComboBox1_7->setCurrentIndex(SysPara->Type);
    DBComboBox1_7Change();
}

void TMetalsCuppingTestData::StatusOfOpenSet()
{
    if (!SysPara)
        return;
    QString standard;
    switch (SysPara->Type) {
    case 0:
        standard = QStringLiteral("GB4156-84");
        break;
    case 1:
        standard = QStringLiteral("E643-78");
        break;
    default:
        standard = QStringLiteral("GB4156-84/E643-78");
        break;
    }
    if (const auto caption = CuppingCaption(standard); caption && SetMainCaption)
        SetMainCaption(*caption);
}
