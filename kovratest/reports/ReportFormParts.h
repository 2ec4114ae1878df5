#pragma once
// What the two report windows build alike: a fixed dialog frame in 宋体 12
// pixels, and speed buttons with a caption and a hint.

#include "platform/report/ReportRender.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QDialog;
class RecordSet;
class QToolButton;
class QWidget;

void setUpReportDialog(QDialog *dialog, const char *name, const QString &caption, int width, int height);
QToolButton *reportSpeedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                               const QRect &bounds);

// The report data-set link: the templates' fields are read from the current
// row of the linked record set.
struct ReportDataLink
{
    RecordSet *DataSet = nullptr;
    // Empty text for an unknown column, a bytes column or no linked set.
    ReportFieldResolver resolver() const;
};

// Whether the template section of a test type other than `testType` in
// KovraTest.ini registers `name` (compared exactly, as the lists show names):
// the template file of that name is then that type's too, even while it is
// missing.
bool OtherTestTypeRegistersTemplate(int32_t testType, const QString &name);

// Blanks and control characters off both ends, as memo texts are read back.
QString TrimBlanksAndControls(const QString &text);
// A memo's lines joined by line breaks, trimmed as above.
QString MemoText(const class ReportMemoView &memo);
