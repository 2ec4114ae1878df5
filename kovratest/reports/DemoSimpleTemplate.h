#pragma once
// The simple-report template of the demonstration for tension, "拉伸报告",
// designed as an operator would: the results and the force-deformation curve
// on one A4 page, the title column as wide as its longest title as printed.

#include <QString>

class TFastSimpleReport;

QString DemoSimpleTemplateName();

// Fills the designer, shown on the tension staging table, with the design;
// saving it is the caller's.
void DesignDemoSimpleTemplate(TFastSimpleReport &designer);
