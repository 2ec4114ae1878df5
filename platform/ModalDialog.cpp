/*
 * Sends each modal dialog to a quiet cancel, the runner in force or exec(). The runner sits in one
 * static that ShowModal reads and ScopedModalRunner swaps.
 */
#include "platform/ModalDialog.h"

#include "platform/MessageBox.h"

#include <QDialog>

namespace {

ScopedModalRunner::Runner &runner()
{
    static ScopedModalRunner::Runner current;
    return current;
}

} // namespace

int ShowModal(QDialog &dialog)
{
    // Nobody to answer it: cancelled unseen, as its cancel button would.
    if (MessagesQuiet()) {
        const QString title = dialog.windowTitle();
        WriteQuietMessage(title.isEmpty() ? dialog.objectName() : title,
                          QStringLiteral("(not shown, cancelled)"));
        return QDialog::Rejected;
    }
    if (const auto &run = runner())
        return run(dialog);
    return dialog.exec();
}

ScopedModalRunner::ScopedModalRunner(Runner runner_) : previous_(std::move(runner()))
{
    // Nested scopes must end in reverse order, or a finished scope's runner returns.
    runner() = std::move(runner_);
}

ScopedModalRunner::~ScopedModalRunner()
{
    runner() = std::move(previous_);
}
