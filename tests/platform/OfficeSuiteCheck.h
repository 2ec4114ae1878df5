#pragma once
// What a real office suite makes of our office files: LibreOffice converts
// them headless (one start for many files, with a profile folder of its own),
// and poppler's tools read the PDF that it wrote. A file that LibreOffice
// cannot open leaves no output, and the test fails on it. Both are installed
// by scripts/setup-deps.sh: a missing program fails the test too.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

class OfficeSuiteRun
{
public:
    OfficeSuiteRun() { QDir().mkpath(outDir()); }

    QString outDir() const { return dir_.path() + QStringLiteral("/out"); }

    // soffice --headless --convert-to FORMAT of every file, at one start.
    // Returns the converted files in the order given, empty for a file that
    // was not converted.
    QStringList convert(const QStringList &files, const QString &format)
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty()) {
            ADD_FAILURE() << "soffice is missing: run scripts/setup-deps.sh";
            return QStringList(files.size(), QString());
        }
        QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(dir_.path() + QStringLiteral("/profile")).toString(),
                              QStringLiteral("--headless"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"),
                              format,
                              QStringLiteral("--outdir"),
                              outDir()};
        // Copies under numbered names: a workbook and a document of the same
        // name would otherwise give the same PDF.
        QStringList staged;
        const QString in = dir_.path() + QStringLiteral("/in%1").arg(++runs_);
        QDir().mkpath(in);
        for (int i = 0; i < files.size(); ++i) {
            staged << in + QStringLiteral("/%1-").arg(i) + QFileInfo(files[i]).fileName();
            QFile::copy(files[i], staged.last());
        }
        arguments += staged;
        const QString output = run(soffice, arguments, 600000);
        QStringList converted;
        const QString extension = format.section(QLatin1Char(':'), 0, 0);
        for (const QString &file : staged) {
            const QString target = outDir() + QLatin1Char('/') + QFileInfo(file).completeBaseName() +
                                   QLatin1Char('.') + extension;
            if (QFileInfo(target).size() > 0) {
                converted << target;
            } else {
                ADD_FAILURE() << "LibreOffice did not convert " << file.toStdString() << ": "
                              << output.toStdString();
                converted << QString();
            }
        }
        return converted;
    }

    // The output of one of poppler's tools (pdfinfo, pdftotext, pdfimages).
    QString poppler(const QString &tool, const QStringList &arguments)
    {
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty()) {
            ADD_FAILURE() << tool.toStdString() << " is missing: run scripts/setup-deps.sh";
            return QString();
        }
        return run(program, arguments, 60000);
    }

    int pdfPages(const QString &pdf)
    {
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }

    QString pdfText(const QString &pdf)
    {
        return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    // Raster pictures on the pages (pdfimages -list lists one a line after
    // two lines of heading).
    int pdfImages(const QString &pdf)
    {
        const QStringList lines = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return std::max(0, int(lines.size()) - 2);
    }

private:
    static QString run(const QString &program, const QStringList &arguments, int timeoutMs)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            ADD_FAILURE() << program.toStdString() << " did not finish in " << timeoutMs / 1000 << " s";
        }
        return QString::fromUtf8(process.readAll());
    }

    QTemporaryDir dir_;
    int runs_ = 0;
};
