#pragma once
// Opens a finished office file in the desktop's default application, in
// place of driving Excel or Word. Tests install a recording double.

#include <QString>
#include <QStringList>

class DocumentLauncher
{
public:
    virtual ~DocumentLauncher() = default;
    // True when the desktop took the file; false when no application could
    // be started for it.
    virtual bool openDocument(const QString &path) = 0;
};

// Opens through the installed launcher (the desktop's, unless a test
// installed another).
bool OpenDocument(const QString &path);

// What the operator is told when no application of the desktop opened a
// file: the file's path (as written, unless `written` is false), and that no
// application is set up for files of its kind (its suffix).
QString NoViewerText(const QString &path, bool written = true);
// Shows NoViewerText: a file that was written is a note ("提示信息", the
// information icon); one that was not is a warning ("警告").
void ShowNoViewerMessage(const QString &path, bool written = true);

// Installs another launcher (nullptr restores the desktop's). The caller keeps ownership.
void setDocumentLauncher(DocumentLauncher *launcher);

// Test double: records every path and answers `result`; installs itself
// while it lives.
class RecordingDocumentLauncher : public DocumentLauncher
{
public:
    RecordingDocumentLauncher();
    ~RecordingDocumentLauncher() override;
    bool openDocument(const QString &path) override;

    QStringList opened;
    bool result = true;
    bool outOfMemory = false; // throws std::bad_alloc instead, as an exhausted desktop would

private:
    DocumentLauncher *previous_;
};
