#include "platform/report/ReportOutput.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

class DialogReportOutput : public ReportOutput
{
public:
    ReportResult preview(const std::vector<PreparedPage> &pages, QWidget *parent) override
    {
        if (pages.empty())
            return ReportResult::failure(QStringLiteral("报表没有页面，无法预览"));
        QPrinter printer(QPrinter::HighResolution);
        ReportResult result = ReportResult::success();
        QPrintPreviewDialog *dialog = createReportPreviewDialog(&printer, pages, parent);
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                         [&pages, &result](QPrinter *target) {
                             const ReportResult painted = printPreparedPages(target, pages);
                             if (!painted)
                                 result = painted;
                         });
        dialog->exec();
        delete dialog;
        return result;
    }

    ReportResult print(const std::vector<PreparedPage> &pages, QWidget *parent) override
    {
        if (pages.empty())
            return ReportResult::failure(QStringLiteral("报表没有页面，无法打印"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(reportPageLayout(pages.front()));
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (dialog.exec() != QDialog::Accepted)
            return ReportResult::success();
        return printPreparedPages(&printer, pages);
    }
};

DialogReportOutput dialogOutput;
ReportOutput *installedOutput = nullptr;

} // namespace

void setReportOutput(ReportOutput *output)
{
    installedOutput = output;
}

ReportOutput *reportOutput()
{
    return installedOutput ? installedOutput : &dialogOutput;
}

ReportResult previewReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent)
{
    std::vector<PreparedPage> pages;
    const ReportResult prepared = prepareReport(report, resolver, &pages);
    if (!prepared)
        return prepared;
    return reportOutput()->preview(pages, parent);
}

ReportResult printReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent)
{
    std::vector<PreparedPage> pages;
    const ReportResult prepared = prepareReport(report, resolver, &pages);
    if (!prepared)
        return prepared;
    return reportOutput()->print(pages, parent);
}

ReportResult printPreparedPages(QPrinter *printer, const std::vector<PreparedPage> &pages)
{
    if (pages.empty())
        return ReportResult::failure(QStringLiteral("报表没有页面，无法打印"));
    printer->setFullPage(true);
    printer->setPageLayout(reportPageLayout(pages.front()));
    QPainter painter;
    if (!painter.begin(printer))
        return ReportResult::failure(QStringLiteral("无法开始打印，请检查打印机"));
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            printer->setPageLayout(reportPageLayout(pages[i]));
            if (!printer->newPage()) {
                painter.end();
                return ReportResult::failure(QStringLiteral("打印第 %1 页时出错").arg(i + 1));
            }
        }
        paintPreparedPage(painter, pages[i]);
    }
    if (!painter.end())
        return ReportResult::failure(QStringLiteral("打印未能完成，请检查打印机"));
    return ReportResult::success();
}

QPrintPreviewDialog *createReportPreviewDialog(QPrinter *printer, const std::vector<PreparedPage> &pages,
                                               QWidget *parent)
{
    if (!pages.empty())
        printer->setPageLayout(reportPageLayout(pages.front()));
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setWindowTitle(QStringLiteral("预览"));
    // The paper and its orientation belong to the template: the page set-up
    // and orientation buttons of the standard preview would print a page the
    // template was not laid out for.
    if (auto *toolBar = dialog->findChild<QToolBar *>()) {
        const QList<QAction *> actions = toolBar->actions();
        for (QAction *action : actions) {
            const QString name = action->objectName();
            if (name == QLatin1String("portraitAction") || name == QLatin1String("landscapeAction") ||
                name == QLatin1String("pageSetupAction"))
                toolBar->removeAction(action);
        }
        toolBar->addSeparator();
        QAction *close = toolBar->addAction(QStringLiteral("关闭"), dialog, &QDialog::reject);
        close->setObjectName(QStringLiteral("closeAction"));
    }
    dialog->resize(900, 700);
    return dialog;
}

PdfReportOutput::PdfReportOutput(const QString &folder) : folder_(folder)
{
    setReportOutput(this);
}

PdfReportOutput::~PdfReportOutput()
{
    if (reportOutput() == this)
        setReportOutput(nullptr);
}

ReportResult PdfReportOutput::preview(const std::vector<PreparedPage> &pages, QWidget *)
{
    ++previews;
    return write(pages, QStringLiteral("preview%1.pdf").arg(previews));
}

ReportResult PdfReportOutput::print(const std::vector<PreparedPage> &pages, QWidget *)
{
    ++prints;
    return write(pages, QStringLiteral("print%1.pdf").arg(prints));
}

ReportResult PdfReportOutput::write(const std::vector<PreparedPage> &pages, const QString &baseName)
{
    lastPages = pages;
    const QString path = QDir(folder_).filePath(baseName);
    const ReportResult result = exportReportPdf(pages, path);
    if (result)
        files << path;
    return result;
}
