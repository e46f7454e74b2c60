/*
 * Builds a small main window around the module under test and lets a test read back the status
 * bars the module adds. SetUp opens the temporary settings before the module and the window, and
 * TearDown closes them last. The module reaches the test through two callbacks: one reads Device,
 * the other creates a bar in Window. A copied program stands in for adb and takes its orders
 * through environment variables, and what it records is read back as a list of calls.
 */
#pragma once

#include "ScopedEnv.h"

#include "TestHelpers.h"
#include "TestWait.h"
#include "uCommonActioniModule.h"
#include "uIniManager.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the global
// namespace, where QString lives. Failed comparisons then show readable text.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

// A main window as the programs build it: content above, the status bar area at the very
// bottom; the settings on a temporary folder; the module bound to the window's two hooks.
class ToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Settings = std::make_unique<TIniManagerScope>(Dir.filePath(QStringLiteral("data")));
        Module = std::make_unique<TCommonActioniModule>();
        Window = std::make_unique<QMainWindow>();
        // The widgets made with plain new have parents, so the window deletes them along with
        // itself.
        auto *Central = new QWidget(Window.get());
        auto *Layout = new QVBoxLayout(Central);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);
        // The stretch of 1 gives all spare height to the editor, which keeps the area below it at
        // the bottom.
        Layout->addWidget(new QPlainTextEdit(QStringLiteral("log lines"), Central), 1);
        Area = new QWidget(Central);
        Area->setObjectName(QStringLiteral("StatusBarArea"));
        auto *AreaLayout = new QVBoxLayout(Area);
        AreaLayout->setContentsMargins(0, 0, 0, 0);
        AreaLayout->setSpacing(0);
        Layout->addWidget(Area);
        Window->setCentralWidget(Central);
        Window->resize(480, 300);
        Window->show();
        // Device is read at each call, so a test can change it after SetUp and the module sees the
        // new value.
        Module->GetDevice = [this] { return Device; };
        Module->OnAddStatusBar = [this](const QString &AMsg) { return CreateStatusBar(Window.get(), AMsg); };
    }
    void TearDown() override
    {
        // The module goes before the window because its callback uses Window. Area belongs to the
        // window and dangles after the next line.
        Module.reset();
        Window.reset();
        // Cleared whether or not FakeProgram was used, so no scenario carries over into the next
        // test.
        qunsetenv("FAKEADB_SCENARIO");
        qunsetenv("FAKEADB_RECORD");
        Settings.reset();
    }

    void SetADBPath(const QString &APath) { IniManager()->SetADBPath(APath); }
    QString Path(const QString &AName) const { return Dir.filePath(AName); }

    // Writes a file (folders made as needed), optionally executable.
    QString WriteFile(const QString &AName, const QByteArray &AText, bool AExecutable = false) const
    {
        const QString P = Dir.filePath(AName);
        QDir().mkpath(QFileInfo(P).path());
        QFile F(P);
        // ASSERT macros need a function returning void, so this records the failure and carries
        // on.
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ADD_FAILURE() << "cannot write " << P.toStdString();
        F.write(AText);
        F.close();
        if (AExecutable)
            F.setPermissions(F.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return P;
    }
    QString ReadFile(const QString &AName) const
    {
        QFile F(Dir.filePath(AName));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    }

    // A copy of the adb stand-in at AName, answering every call (after an optional pause)
    // and recording it in "<AName>.record".
    QString FakeProgram(const QString &AName, int ASleepMs = 0)
    {
        const QString P = Dir.filePath(AName);
        QDir().mkpath(QFileInfo(P).path());
        // QFile::copy does not overwrite, so a second call with the same name is reported as a
        // failure.
        if (!QFile::copy(QStringLiteral(FAKEADB_PATH), P))
            ADD_FAILURE() << "cannot copy the adb stand-in";
        QFile::setPermissions(P, QFile::permissions(P) | QFile::ExeOwner | QFile::ExeUser);
        // A pause of 200 makes the scenario "@@ *\n!sleep 200\n"; with 0 it is just "@@ *\n".
        const QString Body = ASleepMs > 0 ? QStringLiteral("!sleep %1\n").arg(ASleepMs) : QString();
        WriteFile(QStringLiteral("fakeadb.scenario"), (QStringLiteral("@@ *\n") + Body).toUtf8());
        qputenv("FAKEADB_SCENARIO", QFile::encodeName(Dir.filePath(QStringLiteral("fakeadb.scenario"))));
        // The scenario and the record have fixed names. A later call replaces the scenario for
        // earlier copies too, and the calls of all copies end up in one record.
        qputenv("FAKEADB_RECORD", QFile::encodeName(Dir.filePath(QStringLiteral("fakeadb.record"))));
        return P;
    }
    QStringList Calls() const { return ReadFile(QStringLiteral("fakeadb.record")).split(u'\n', Qt::SkipEmptyParts); }

    // The status bars of the window, top to bottom.
    QList<QWidget *> Bars() const
    {
        QList<QWidget *> Result;
        // Spacers and nested layouts have no widget, hence the null check. The name check leaves
        // out anything in the area that is not a bar.
        for (int I = 0; I < Area->layout()->count(); ++I)
            if (QWidget *W = Area->layout()->itemAt(I)->widget(); W && W->objectName() == QStringLiteral("StatusBar"))
                Result << W;
        return Result;
    }
    QStringList BarTexts() const
    {
        QStringList Result;
        // A bar without a label is left out, so positions here match those of Bars() only when
        // each bar has one.
        for (QWidget *W : Bars())
            if (auto *L = W->findChild<QLabel *>(QStringLiteral("StatusBarLabel")))
                Result << L->text();
        return Result;
    }

    // Declared first and so destroyed last, after everything that may still use files in it.
    QTemporaryDir Dir;
    std::unique_ptr<TIniManagerScope> Settings;
    std::unique_ptr<TCommonActioniModule> Module;
    std::unique_ptr<QMainWindow> Window;
    QWidget *Area = nullptr;
    QString Device;
};
