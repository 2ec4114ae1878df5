#pragma once
// Showing and printing reports. The preview window and the print dialog sit
// behind one service, so that tests (and anything else without a printer)
// put PDF files in their place.

#include "platform/report/ReportRender.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class QWidget;

class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    // The preview window: zoom, print and close. It returns when it closes.
    virtual ReportResult preview(const std::vector<PreparedPage> &pages, QWidget *parent) = 0;
    // The print dialog; the pages are printed as chosen there. A cancelled
    // dialog prints nothing and is no error.
    virtual ReportResult print(const std::vector<PreparedPage> &pages, QWidget *parent) = 0;
};

// Installs another output (nullptr restores the dialogs). The caller keeps ownership.
// Returns the one it replaces, for a caller that puts it back.
ReportOutput *setReportOutput(ReportOutput *output);
ReportOutput *reportOutput();

// Prepare with the record's fields, then preview or print through the installed output.
ReportResult previewReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent);
ReportResult printReport(const Report &report, const ReportFieldResolver &resolver, QWidget *parent);
// Prepare with the record's fields and write a PDF file, without any window.
ReportResult exportPdf(const Report &report, const ReportFieldResolver &resolver, const QString &fileName);

// The preview window: the prepared pages at a zoom the operator chooses,
// page by page, with 打印 (through the installed output) and 关闭. Loading,
// finding and help have no place in it.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(const std::vector<PreparedPage> &pages, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    // 打印: the print dialog of the installed output; a failure is shown.
    void print();

    QToolBar *ToolBar;
    QPrintPreviewWidget *Preview;
    QLabel *PageLabel;
    QAction *ZoomInAction;
    QAction *ZoomOutAction;
    QAction *FitWidthAction;
    QAction *FitPageAction;
    QAction *PreviousPageAction;
    QAction *NextPageAction;
    QAction *PrintAction;
    QAction *CloseAction;

private:
    void showPageNumber();
    std::unique_ptr<QPrinter> printer_;
    std::vector<PreparedPage> pages_;
};
// Paints the pages onto a printer, one sheet per page, each in its own paper.
ReportResult printPreparedPages(QPrinter *printer, const std::vector<PreparedPage> &pages);

// Test double: every preview and print becomes a PDF file in a folder
// ("preview1.pdf", "print1.pdf", ...), listed in order in files.
class PdfReportOutput : public ReportOutput
{
public:
    explicit PdfReportOutput(const QString &folder);
    ~PdfReportOutput() override;
    ReportResult preview(const std::vector<PreparedPage> &pages, QWidget *parent) override;
    ReportResult print(const std::vector<PreparedPage> &pages, QWidget *parent) override;

    QStringList files;
    int previews = 0;
    int prints = 0;
    // The pages of the last preview or print, for tests that look at items.
    std::vector<PreparedPage> lastPages;

private:
    ReportResult write(const std::vector<PreparedPage> &pages, const QString &baseName);
    QString folder_;
};
