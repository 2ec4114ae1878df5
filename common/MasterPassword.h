#pragma once
// The master password that opens both password dialogs of KovraTest and the
// configuration tool whatever the other passwords are. It is a setting
// (System/MasterPassword, a digest like DebugPassword) so that a machine can
// change it; a file without the key keeps the long-standing value.

#include <QString>

class IniFile;

inline const QString DefaultMasterPassword = QStringLiteral("kfrn6294wqe");

// The stored master password of the settings file (digest, or plain when old
// or missing). Reads only: the conversion to a digest is KovraTest's start-up.
QString ReadMasterPassword(const IniFile &ini);
// The same from the settings file of the installation folder.
QString MasterPasswordSetting();
// KovraTest's start-up: a plain master password in the settings file is
// replaced by its digest; a file without the key keeps the default.
void ConvertMasterPasswordSetting();
