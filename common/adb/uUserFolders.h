#pragma once

#include <QString>

// The suite's folders, its desktop identity and its version.

// $XDG_CONFIG_HOME (else ~/.config) + "Brindlecott/androidQuillon" (Windows: %APPDATA%\...).
// Not created here.
QString GetUserDataFolder();
// Path of the running executable; "" when it cannot be found.
QString ExecutablePath();
// Folder of the running executable, without trailing separator.
QString GetApplicationFolder();
// The desktop identity under which the suite's windows group (Linux: the desktop file name).
void SetApplicationUserModelId();
// The application user-model id / desktop file name used by SetApplicationUserModelId.
QString ApplicationUserModelId();
// "major.minor" or, Detailed, "major.minor.release.build". The programs carry the project's
// version compiled in: FileName naming the running executable gives it; any other file gives "".
QString GetVersionText(const QString &FileName, bool Detailed);
