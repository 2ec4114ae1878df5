/*
 * Opens forms by name in two ways. OpenOwnDialog finds the name in a table of factories and builds
 * a new dialog for each call, while ShowStartupInstance searches the top-level widgets that
 * already exist. In both, true means only that a form was shown, not that the user accepted it.
 */
#include "kovratest/shell/MenuDialogs.h"

#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"
#include "kovratest/panel/TuningDialogs.h"
#include "kovratest/settings/AboutForm.h"
#include "kovratest/settings/ConfigSysParaForm.h"
#include "kovratest/settings/SelectSensorForms.h"
#include "platform/ModalDialog.h"

#include <QApplication>
#include <QDialog>

#include <cstring>
#include <memory>

namespace {

template <typename Dialog> QDialog *own(QWidget *owner)
{
    return new Dialog(owner);
}

} // namespace

const std::array<OwnDialog, 6> OwnDialogs{{
    {"TConfigSysPara", own<TConfigSysPara>},
    {"TPIDPara", own<TPIDPara>},
    {"TAnalyzeConfigPara", own<TAnalyzeConfigPara>},
    {"TSelectLoadSensor", own<TSelectLoadSensor>},
    {"TSelectDeforSensor", own<TSelectDeforSensor>},
    {"TAboutThisSoftWare", own<TAboutThisSoftWare>},
}};

bool OpenOwnDialog(const char *name, QWidget *owner)
{
    for (const OwnDialog &entry : OwnDialogs)
        if (std::strcmp(entry.name, name) == 0 && entry.create) {
            // Deleting the dialog here also removes it from its owner's children, so the owner
            // does not delete it again.
            std::unique_ptr<QDialog> dialog(entry.create(owner));
            ShowModal(*dialog);
            return true;
        }
    return false;
}

bool ShowStartupInstance(const char *name, bool modal)
{
    const QString objectName = QString::fromLatin1(name);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != objectName)
            continue;
        // A match that is no QDialog is shown modeless even when modal is true.
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && modal) {
            ShowModal(*dialog);
        } else {
            w->show();
            w->raise();
        }
        return true;
    }
    return false;
}
