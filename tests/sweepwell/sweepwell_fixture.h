/*
 * Gives each test a throwaway settings root and a way past modal message boxes. SetUp points
 * XDG_CONFIG_HOME at a temporary directory and TearDown puts the earlier state back, so between
 * the two the path helpers and the code under test agree on where the data folder is. The box
 * helper works from a timer, so it keeps answering while a box runs its own nested event loop.
 */
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace sweepwell_test {

// A private XDG_CONFIG_HOME for each test, so the data folder is a temporary one.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        // qgetenv returns an empty array both for an unset variable and for an empty one. This
        // flag lets TearDown tell them apart.
        FHadOld = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        FOld = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.path()));
    }
    void TearDown() override
    {
        if (FHadOld)
            qputenv("XDG_CONFIG_HOME", FOld);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString Home() const { return FHome.path(); }
    QString DataFolder() const { return FHome.filePath(QStringLiteral("Brindlecott/androidQuillon")); }
    QString InData(const QString &AName) const { return DataFolder() + QLatin1Char('/') + AName; }
    void MakeDataFolder() const { ASSERT_TRUE(QDir().mkpath(DataFolder())); }

    static void WriteFile(const QString &APath, const QByteArray &AContent)
    {
        // Makes the parents too, so "sub/inner.ini" creates the data folder as well as "sub".
        ASSERT_TRUE(QDir().mkpath(QFileInfo(APath).absolutePath()));
        QFile File(APath);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << APath.toStdString();
        File.write(AContent);
    }
    static QByteArray ReadFile(const QString &APath)
    {
        QFile File(APath);
        // The marker keeps a missing file distinct from an empty one.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
    // Whether a directory entry is there, a dangling link included.
    static bool EntryExists(const QString &APath) { return QFileInfo(APath).isSymLink() || QFileInfo::exists(APath); }
    static bool IsRoot() { return geteuid() == 0; }

private:
    QTemporaryDir FHome;
    bool FHadOld = false;
    QByteArray FOld;
};

// Answers every message box that opens with OK and keeps what it said, as a user would.
class MessageBoxAnswerer {
public:
    struct Shown {
        QString Text;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
    };
    MessageBoxAnswerer()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
        FTimer.start();
    }
    const QList<Shown> &Boxes() const { return FBoxes; }

private:
    void AnswerOpenBoxes()
    {
        for (QWidget *Widget : QApplication::topLevelWidgets()) {
            auto *Box = qobject_cast<QMessageBox *>(Widget);
            if (!Box || !Box->isVisible())
                continue;
            FBoxes.append({Box->text(), Box->icon(), Box->standardButtons()});
            // Closing the box hides it, so the next tick's visibility check does not record it
            // twice.
            Box->done(QMessageBox::Ok);
        }
    }
    QTimer FTimer;
    QList<Shown> FBoxes;
};

} // namespace sweepwell_test
