/*
 * Takes a report from its definition to a preview window, a printer or a PDF file. A preview or
 * print request first has its pages prepared, then goes to whichever output is installed at that
 * moment: the Qt dialogs by default, or one that writes PDF files. Printing from the preview
 * window goes through the installed output again, with the pages already prepared, so fields are
 * not resolved a second time. The preview widget and the real printer are both painted by
 * printPreparedPages(). The one piece of shared state is the installedOutput pointer.
 */
#include "platform/report/ReportOutput.h"

#include "platform/MessageBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

// Holds no state of its own, so a single static instance serves every request.
class DialogReportOutput : public ReportOutput
{
public:
    ReportResult preview(const std::vector<PreparedPage> &pages, QWidget *parent) override
    {
        if (pages.empty())
            return ReportResult::failure(QStringLiteral("报表没有页面，无法预览"));
        ReportPreviewDialog dialog(pages, parent);
        // Blocks until the window closes. Success means only that the window was shown: a print
        // failure inside it is reported there and does not reach this caller.
        dialog.exec();
        return ReportResult::success();
    }

    ReportResult print(const std::vector<PreparedPage> &pages, QWidget *parent) override
    {
        if (pages.empty())
            return ReportResult::failure(QStringLiteral("报表没有页面，无法打印"));
        QPrinter printer(QPrinter::HighResolution);
        // Set before the dialog opens, so that it starts from the first page's paper.
        // printPreparedPages() sets the layout again afterwards, so the sheets follow the report's
        // own paper sizes.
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

ReportOutput *setReportOutput(ReportOutput *output)
{
    return std::exchange(installedOutput, output);
}

// Not null: with nothing installed the static dialog output is returned, so callers use the result
// unchecked.
ReportOutput *reportOutput()
{
    return installedOutput ? installedOutput : &dialogOutput;
}

namespace {

// The pointer to member still dispatches virtually, so &ReportOutput::preview reaches the override
// of the installed output. The output is looked up only after preparation has succeeded; a report
// without pages fails first and opens no window.
ReportResult prepareAndSend(const Report &report, const ReportFieldResolver &resolver, QWidget *parent,
                            ReportResult (ReportOutput::*send)(const std::vector<PreparedPage> &, QWidget *))
{
    return ReportCatchingNoMemory([&] {
        std::vector<PreparedPage> pages;
        const ReportResult prepared = prepareReport(report, resolver, &pages);
        if (!prepared)
            return prepared;
        return (reportOutput()->*send)(pages, parent);
    });
}

} // namespace

ReportResult previewReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent)
{
    return prepareAndSend(report, resolver, parent, &ReportOutput::preview);
}

ReportResult printReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent)
{
    return prepareAndSend(report, resolver, parent, &ReportOutput::print);
}

// Does not go through the installed output, so a replacement set with setReportOutput() neither
// sees nor redirects this file.
ReportResult exportPdf(const Report &report, const ReportFieldResolver &resolver, const QString &fileName)
{
    return ReportCatchingNoMemory([&] {
        std::vector<PreparedPage> pages;
        const ReportResult prepared = prepareReport(report, resolver, &pages);
        if (!prepared)
            return prepared;
        return exportReportPdf(pages, fileName);
    });
}

ReportResult printPreparedPages(QPrinter *printer, const std::vector<PreparedPage> &pages)
{
    if (pages.empty())
        return ReportResult::failure(QStringLiteral("报表没有页面，无法打印"));
    // Puts the origin at the corner of the paper. Item positions already include the page margins,
    // so margins applied by the printer would shift everything a second time.
    printer->setFullPage(true);
    printer->setPageLayout(reportPageLayout(pages.front()));
    QPainter painter;
    if (!painter.begin(printer))
        return ReportResult::failure(QStringLiteral("无法开始打印，请检查打印机"));
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The new layout has to be in place before newPage(), which starts the sheet with it.
            // The first page got its layout before begin(), so three pages need two newPage()
            // calls and no blank sheet follows the last.
            printer->setPageLayout(reportPageLayout(pages[i]));
            if (!printer->newPage()) {
                painter.end();
                // Counted from 1 for the operator: a failure at i = 1 names page 2.
                return ReportResult::failure(QStringLiteral("打印第 %1 页时出错").arg(i + 1));
            }
        }
        paintPreparedPage(painter, pages[i]);
    }
    if (!painter.end())
        return ReportResult::failure(QStringLiteral("打印未能完成，请检查打印机"));
    return ReportResult::success();
}

// The pages are copied, so the window does not depend on the caller's vector. The printer belongs
// to the window and carries the preview's layout; printing goes to the installed output, which is
// not given this printer.
ReportPreviewDialog::ReportPreviewDialog(const std::vector<PreparedPage> &pages, QWidget *parent)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), pages_(pages)
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(QStringLiteral("预览"));
    if (!pages_.empty())
        printer_->setPageLayout(reportPageLayout(pages_.front()));
    Preview = new QPrintPreviewWidget(printer_.get(), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        // A page that cannot be painted stays blank; printing reports it.
        (void)printPreparedPages(printer, pages_);
    });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name, by which findChild() can locate it whatever its visible
    // text is.
    auto action = [this](const QString &name, const QString &text, auto slot) {
        QAction *added = ToolBar->addAction(text, this, slot);
        added->setObjectName(name);
        return added;
    };
    ZoomInAction =
        action(QStringLiteral("ZoomInAction"), QStringLiteral("放大"), [this] { Preview->zoomIn(); });
    ZoomOutAction =
        action(QStringLiteral("ZoomOutAction"), QStringLiteral("缩小"), [this] { Preview->zoomOut(); });
    FitWidthAction =
        action(QStringLiteral("FitWidthAction"), QStringLiteral("页宽"), [this] { Preview->fitToWidth(); });
    FitPageAction =
        action(QStringLiteral("FitPageAction"), QStringLiteral("整页"), [this] { Preview->fitInView(); });
    ToolBar->addSeparator();
    // Pages count from 1. On the first page this asks for 0, which the widget keeps within its
    // range, so neither this action nor the next-page one checks bounds.
    PreviousPageAction = action(QStringLiteral("PreviousPageAction"), QStringLiteral("上一页"),
                                [this] { Preview->setCurrentPage(Preview->currentPage() - 1); });
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    ToolBar->addWidget(PageLabel);
    NextPageAction = action(QStringLiteral("NextPageAction"), QStringLiteral("下一页"),
                            [this] { Preview->setCurrentPage(Preview->currentPage() + 1); });
    ToolBar->addSeparator();
    PrintAction = action(QStringLiteral("PrintAction"), QStringLiteral("打印"), [this] { print(); });
    CloseAction = action(QStringLiteral("CloseAction"), QStringLiteral("关闭"), [this] { reject(); });
    connect(Preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::showPageNumber);
    // The preview moves its current page with the view's scrolling without
    // saying so (页宽 and zoomed views, 上一页/下一页, the wheel): the counter
    // follows the scroll bars and every action as well.
    if (auto *view = Preview->findChild<QAbstractScrollArea *>()) {
        // Without an inner scroll area this step is skipped, and the counter still follows
        // previewChanged and the toolbar.
        for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &ReportPreviewDialog::showPageNumber);
    }
    connect(ToolBar, &QToolBar::actionTriggered, this, &ReportPreviewDialog::showPageNumber);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Preview, 1);
    Preview->fitToWidth();
    resize(900, 760);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::showPageNumber()
{
    PageLabel->setText(QStringLiteral(" %1 / %2 ").arg(Preview->currentPage()).arg(Preview->pageCount()));
}

void ReportPreviewDialog::print()
{
    // With the dialogs installed this opens the print dialog over the preview; with a
    // PdfReportOutput it writes a file instead. A cancelled dialog counts as success, so no
    // message appears.
    const ReportResult result = reportOutput()->print(pages_, this);
    if (!result)
        MessageBox(result.error(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

// Installs itself on construction, so the object must outlive every request meant for it. The
// output it replaces is not remembered.
PdfReportOutput::PdfReportOutput(const QString &folder) : folder_(folder)
{
    setReportOutput(this);
}

PdfReportOutput::~PdfReportOutput()
{
    // Uninstalls only itself: if another output was installed later, that one stays. Otherwise the
    // dialogs come back, even if a different output was in place before this one.
    if (reportOutput() == this)
        setReportOutput(nullptr);
}

ReportResult PdfReportOutput::preview(const std::vector<PreparedPage> &pages, QWidget *)
{
    // Counted before writing, so a failed write uses up its number: if the second preview fails,
    // files holds preview1.pdf and then preview3.pdf. Prints have their own count.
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
    // Kept before the export, so the pages can be inspected even when writing fails; files lists
    // only paths that were written successfully.
    lastPages = pages;
    const QString path = QDir(folder_).filePath(baseName);
    const ReportResult result = exportReportPdf(pages, path);
    if (result)
        files << path;
    return result;
}
