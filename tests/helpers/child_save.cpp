// Saves a big log or settings file with the suite's own writers, so a test can kill it in
// the middle of the save: child_save log|ini <path> <lines>. Prints "saving" before the
// save starts and "saved" after it.
#include "uDisplayLogLineList.h"
#include "uIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int lines = std::atoi(argv[3]);
    bool ok = true;
    if (std::strcmp(argv[1], "log") == 0) {
        TDisplayLogLineList list(nullptr);
        for (int i = 0; i < lines; ++i)
            list.AddLine(QStringLiteral("12-31 10:00:00.000  100  200 I Tag: new line %1 of the save").arg(i));
        list.UpdateDisplayLog();
        std::puts("saving");
        std::fflush(stdout);
        ok = list.SaveToFile(path);
    } else {
        TIniFile ini;
        std::vector<TIniFile::TKeyValue> values;
        for (int i = 0; i < lines; ++i)
            values.emplace_back(QStringLiteral("key%1").arg(i), QStringLiteral("new value %1 of the save").arg(i));
        ini.WriteStrings(QStringLiteral("History"), values);
        std::puts("saving");
        std::fflush(stdout);
        try {
            ini.WriteToFile(path);
        } catch (...) {
            ok = false;
        }
    }
    std::puts(ok ? "saved" : "failed");
    return ok ? 0 : 1;
}
