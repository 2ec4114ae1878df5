#include "platform/ModalDialog.h"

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
    if (const auto &run = runner())
        return run(dialog);
    return dialog.exec();
}

ScopedModalRunner::ScopedModalRunner(Runner runner_) : previous_(std::move(runner()))
{
    runner() = std::move(runner_);
}

ScopedModalRunner::~ScopedModalRunner()
{
    runner() = std::move(previous_);
}
