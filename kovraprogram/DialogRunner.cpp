/*
 * Keeps one runner for the whole program; while it is empty, RunDialog falls back to the dialog's
 * own exec().
 */
#include "kovraprogram/DialogRunner.h"

namespace {
DialogRunner runner;
}

int RunDialog(QDialog &dialog)
{
    if (!runner)
        return dialog.exec();
    dialog.show();
    const int result = runner(dialog);
    dialog.hide();
    return result;
}

DialogRunner SetDialogRunner(DialogRunner replacement)
{
    DialogRunner previous = std::move(runner);
    runner = std::move(replacement);
    return previous;
}
