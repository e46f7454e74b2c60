#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// A test program never reads or writes the user's own settings: unless the run names a
// configuration folder, it gets one of its own for as long as it runs.
class TTestConfigHome {
public:
    TTestConfigHome()
    {
        if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") && FDir.isValid())
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
    }

private:
    QTemporaryDir FDir;
};
