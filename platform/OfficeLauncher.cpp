#include "platform/OfficeLauncher.h"

#include <QDesktopServices>
#include <QUrl>

#include <new>

namespace {

class DesktopLauncher : public DocumentLauncher
{
public:
    bool openDocument(const QString &path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

DesktopLauncher desktopLauncher;
DocumentLauncher *installed = &desktopLauncher;

} // namespace

bool OpenDocument(const QString &path)
{
    return installed->openDocument(path);
}

void setDocumentLauncher(DocumentLauncher *launcher)
{
    installed = launcher ? launcher : &desktopLauncher;
}

RecordingDocumentLauncher::RecordingDocumentLauncher() : previous_(installed)
{
    setDocumentLauncher(this);
}

RecordingDocumentLauncher::~RecordingDocumentLauncher()
{
    setDocumentLauncher(previous_);
}

bool RecordingDocumentLauncher::openDocument(const QString &path)
{
    if (outOfMemory)
        throw std::bad_alloc();
    opened.append(path);
    return result;
}
