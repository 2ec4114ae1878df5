/*
 * Supplies what the report windows share. It gives them their frame and speed buttons, finds
 * template names that also belong to another test type, reads template fields from a record set's
 * current row and trims memo texts. The resolver joins printing to the data: the report asks it
 * for a column and gets text back, never an error.
 */
#include "kovratest/reports/ReportFormParts.h"

#include "common/ReportTemplates.h"
#include "common/SettingsFile.h"
#include "platform/IniFile.h"

#include "platform/RecordSet.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QToolButton>

void setUpReportDialog(QDialog *dialog, const char *name, const QString &caption, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(width, height);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    dialog->setFont(font);
}

QToolButton *reportSpeedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                               const QRect &bounds)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(bounds);
    return button;
}

bool OtherTestTypeRegistersTemplate(int32_t testType, const QString &name)
{
    IniFile settings(SettingsFilePath());
    IniFile::Batch once(settings); // one read of the file for every section
    for (const ReportTemplateSection &type : ReportTemplateSections) {
        // The type's own section is skipped, so a name registered only there gives false.
        if (type.code != testType &&
            ReadTemplateRegistry(settings, QString::fromLatin1(type.section)).names.contains(name))
            return true;
    }
    return false;
}

ReportFieldResolver ReportDataLink::resolver() const
{
    // The pointer is copied now, so a later change of DataSet does not reach a resolver already
    // handed out, and the record set must outlive it. The row is read at each call, so moves
    // within the set do show.
    RecordSet *set = DataSet;
    return [set](const QString &column) -> QString {
        if (!set || !set->Active() || set->IsEmpty())
            return QString();
        const int index = set->FieldIndex(column);
        if (index < 0 || set->IsBlobField(index))
            return QString();
        try {
            return set->Fields(index).AsString();
        } catch (const RecordSetError &) {
            // A field that cannot be read prints blank instead of stopping the report.
            return QString();
        }
    };
}

QString TrimBlanksAndControls(const QString &text)
{
    const auto trimmed = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    int first = 0;
    int last = int(text.size());
    // For two blanks, "ab", a blank and a line break, first stops at 2 and last at 4, giving "ab".
    // In a text of blanks only, first reaches last and the result is empty.
    while (first < last && trimmed(text[first]))
        ++first;
    while (last > first && trimmed(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

QString MemoText(const ReportMemoView &memo)
{
    return TrimBlanksAndControls(memo.lines.join(QLatin1Char('\n')));
}
