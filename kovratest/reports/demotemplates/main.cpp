// KovraMakeDemoTemplates: lays the report templates of the demonstration into
// the installation folder that the lookup names (KOVRATEST_REGISTRY): the
// office templates Report/拉伸报告.xlsx and .docx (single reports) and
// Report/拉伸成批报告.xlsx and .docx (batch reports), KovraReport's
// Temple/拉伸对比报告.xlsx and .docx, and a simple-report
// template for tension, "拉伸报告", made with the simple report designer as an
// operator would (results and the force-deformation curve on one A4 page) and
// registered for tension. What is there already is kept, and the scratch
// files the designer leaves (curve.bmp, Report/tmp.frf) go again.

#include "common/InstallDir.h"
#include "common/ReportTemplates.h"
#include "common/SysPara.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/office/DemoComplexTemplates.h"
#include "kovratest/office/DemoOfficeTemplates.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/DemoSimpleTemplate.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "platform/MessageBox.h"
#include "platform/OfficeError.h"
#include "platform/RecordSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

bool makeSimpleTemplate(const QString &dir, QTextStream &out, QTextStream &err)
{
    const QString SimpleTemplateName = DemoSimpleTemplateName();
    SYSPARA sys{};
    sys.CurrentTestType = 1;
    sys.CurMaxLoad = 100;
    SysPara = &sys;
    TMainDataModule module;
    QString error;
    if (!module.ConnectMainADOConnection(QDir(dir).filePath(QStringLiteral("KovraTest.db")), &error)) {
        err << "KovraMakeDemoTemplates: " << error << "\n";
        return false;
    }
    RecordSet &board = *module.testADOQuery;
    board.SetSQL(QStringLiteral("select * from Tension"));
    board.Open();

    TTempleReport window;
    TFastSimpleReport designer;
    window.showModal = [](QDialog &) { return 0; };
    AnsweringMessageService answers;
    answers.inputs = {SimpleTemplateName};
    if (!window.FormShow() || window.TempletNames.contains(SimpleTemplateName)) {
        out << "kept: " << SimpleTemplateName << "\n";
        return answers.shown.empty();
    }
    window.EditMode = 0;
    window.NewSpeedButtonClick();
    if (!designer.FormShow())
        return false;
    DesignDemoSimpleTemplate(designer);
    designer.SpeedButtonSaveClick();
    if (!answers.shown.empty()) {
        for (const QString &text : answers.texts())
            err << "KovraMakeDemoTemplates: " << text << "\n";
        return false;
    }
    out << "created: " << SimpleTemplateName << " (TENSION_Templates)\n";
    return true;
}

// Removes, when it goes out of scope, the scratch files that were not there
// when it was made: the designer's, not what an earlier run of the programs left.
class ScratchFiles
{
public:
    explicit ScratchFiles(const QString &dir)
    {
        for (const QString &path :
             {CurvePicturePath(), TemplateFilePath(dir, QLatin1String(ScratchTemplateName))})
            if (!path.isEmpty() && !QFileInfo::exists(path))
                new_ << path;
    }
    ~ScratchFiles()
    {
        for (const QString &path : new_)
            QFile::remove(path);
    }
    ScratchFiles(const ScratchFiles &) = delete;
    ScratchFiles &operator=(const ScratchFiles &) = delete;

private:
    QStringList new_;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString dir = InstallDir();
    if (dir.isEmpty() || !QFileInfo(QDir(dir).filePath(QStringLiteral("Report"))).isDir()) {
        err << "KovraMakeDemoTemplates: no installation folder with a Report folder (KOVRATEST_REGISTRY)\n";
        return 2;
    }
    const ScratchFiles scratch(dir);
    try {
        for (const QString &file : WriteDemoOfficeTemplates(QDir(dir).filePath(QStringLiteral("Report"))))
            out << "created: " << file << "\n";
        // KovraReport's templates, where its output looks for them.
        const QString temple = QDir(dir).filePath(QStringLiteral("Temple"));
        if (QDir().mkpath(temple))
            for (const QString &file : WriteDemoComplexTemplates(temple))
                out << "created: " << file << "\n";
    } catch (const OfficeError &e) {
        err << "KovraMakeDemoTemplates: " << e.message() << "\n";
        return 1;
    }
    return makeSimpleTemplate(dir, out, err) ? 0 : 1;
}
