#include "common/FileDialogRunner.h"

#include "platform/ModalDialog.h"
#include "platform/NameOnlyFileTypes.h"

#include <QFileDialog>

QString RunFileDialog(QFileDialog &dialog)
{
    // Set before the dialog's event loop takes in the listing of its folder.
    TypeFilesByName(dialog);
    // Through the one modal runner, so that a test answering the program's
    // dialogs answers this one too instead of waiting for a user.
    if (ShowModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
