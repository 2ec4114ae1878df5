#pragma once
// An installation folder for the editor's tests, and answers for the dialogs
// the editor opens.

#include "kovraprogram/DialogRunner.h"
#include "kovraprogram/ProgramMainForm.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A temporary installation folder with the settings file and the folder
// Control, found through the registry file as the programs find it.
class EditorInstall
{
public:
    explicit EditorInstall(const QByteArray &system = "MachineType=0\r\n")
    {
        const QString root = dir.path() + "/install";
        QDir().mkpath(root + "/Control");
        writeFileBytes(dir.path() + "/registry.ini",
                       "[Software\\KovraTest]\r\nDir=" + root.toUtf8() + "\r\n");
        writeFileBytes(root + "/KovraTest.ini", "[System]\r\n" + system);
        env.set("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
    }

    QString path(const QString &relative) const { return dir.path() + "/install/" + relative; }
    QString programPath(const QString &name) const { return path("Control/" + name + ".prg"); }
    // Every file below the temporary folder, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        collect(dir.path(), QString(), files);
        files.sort();
        return files;
    }

    QTemporaryDir dir;
    ScopedEnvironment env;

private:
    static void collect(const QString &root, const QString &sub, QStringList &files)
    {
        const QDir d(root + "/" + sub);
        for (const QString &f : d.entryList(QDir::Files))
            files << sub + f;
        for (const QString &s : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            collect(root, sub + s + "/", files);
    }
};

// Answers the editor's dialogs in turn: each answer fills the dialog and
// presses one of its buttons; the dialog's result goes back to the editor.
class DialogAnswers
{
public:
    DialogAnswers()
    {
        previous_ = SetDialogRunner([this](QDialog &dialog) { return answer(dialog); });
    }
    ~DialogAnswers()
    {
        SetDialogRunner(previous_);
        EXPECT_TRUE(queue_.empty()) << queue_.size() << " dialog answers left over";
    }

    template <typename D> void then(std::function<void(D &)> act)
    {
        queue_.push_back([act](QDialog &dialog) {
            auto *d = dynamic_cast<D *>(&dialog);
            if (!d) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            act(*d);
            return dialog.result();
        });
    }

    // Captions of the dialogs shown, in order.
    QStringList captions;

private:
    int answer(QDialog &dialog)
    {
        captions << dialog.windowTitle();
        if (queue_.empty()) {
            ADD_FAILURE() << "no answer for the dialog " << dialog.windowTitle().toStdString();
            return QDialog::Rejected;
        }
        auto next = std::move(queue_.front());
        queue_.pop_front();
        return next(dialog);
    }

    DialogRunner previous_;
    std::deque<std::function<int(QDialog &)>> queue_;
};

// The editor as it stands after start-up.
inline std::unique_ptr<TProgramMain> startEditor()
{
    auto editor = std::make_unique<TProgramMain>();
    editor->FormShow();
    return editor;
}
