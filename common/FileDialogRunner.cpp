#include "common/FileDialogRunner.h"

#include <QFileDialog>

QString RunFileDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
