// Listing and removing the files directly in the data folder, without a window.
#include "sweepwell_fixture.h"

#include "uDataFiles.h"
#include "uUserFolders.h"

#include <algorithm>

using namespace sweepwell;
using namespace sweepwell_test;

namespace {

// Takes a copy, so callers can compare two lists without relying on the order in which a folder is
// read.
QStringList Sorted(QStringList AList)
{
    std::sort(AList.begin(), AList.end());
    return AList;
}

class DataFiles : public DataFolderTest {
protected:
    // ListDataFiles is expected to return paths with the platform's separators, so expected values
    // go through the same conversion.
    QString Native(const QString &AName) const { return QDir::toNativeSeparators(InData(AName)); }
};

} // namespace

TEST_F(DataFiles, TheDataFolderIsTheSharedOneUnderXdgConfigHome)
{
    EXPECT_EQ(GetUserDataFolder(), DataFolder());
    EXPECT_FALSE(DataFolderExists(GetUserDataFolder()));
    // A missing folder gives an empty list, the same answer as a folder without files.
    // DataFolderExists is what tells the two apart.
    EXPECT_TRUE(ListDataFiles(GetUserDataFolder()).isEmpty());
    // Asking never creates it.
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
}

TEST_F(DataFiles, ListsEveryFileDirectlyInTheFolderAndNothingBelowIt)
{
    const QStringList Files = {QStringLiteral("quillon2.ini"),         QStringLiteral("quillon2.extras"),
                               QStringLiteral("Skiffway.ini"),         QStringLiteral(".hidden"),
                               QStringLiteral("name with spaces.txt"), QStringLiteral("empty")};
    // "empty" gets no bytes and the other files hold their own names, so a listing that skipped
    // zero-length files would fail here, as would one that skipped ".hidden".
    for (const QString &Name : Files)
        WriteFile(InData(Name), Name == QLatin1String("empty") ? QByteArray() : Name.toUtf8());
    WriteFile(InData(QStringLiteral("sub/inner.ini")), "inner");
    WriteFile(InData(QStringLiteral("sub/deeper/x.ini")), "x");
    ASSERT_TRUE(QDir().mkpath(InData(QStringLiteral("emptysub"))));

    QStringList Expected;
    for (const QString &Name : Files)
        Expected.append(Native(Name));
    const QStringList Listed = ListDataFiles(DataFolder());
    EXPECT_EQ(Sorted(Listed), Sorted(Expected));

    // DeleteDataFiles returns the paths it could not remove, so an empty result means that all of
    // them went.
    EXPECT_TRUE(DeleteDataFiles(Listed).isEmpty());
    for (const QString &Name : Files)
        EXPECT_FALSE(EntryExists(InData(Name))) << Name.toStdString();
    // The subfolders stay whole, and so does the data folder itself.
    EXPECT_EQ(ReadFile(InData(QStringLiteral("sub/inner.ini"))), "inner");
    EXPECT_EQ(ReadFile(InData(QStringLiteral("sub/deeper/x.ini"))), "x");
    EXPECT_TRUE(QFileInfo(InData(QStringLiteral("emptysub"))).isDir());
    EXPECT_TRUE(QFileInfo(DataFolder()).isDir());
    EXPECT_TRUE(ListDataFiles(DataFolder()).isEmpty());
}

TEST_F(DataFiles, SymbolicLinksAreRemovedAsLinksAndTheirTargetsStay)
{
    const QString Outside = Home() + QStringLiteral("/outside");
    WriteFile(Outside + QStringLiteral("/target.txt"), "target");
    WriteFile(Outside + QStringLiteral("/folder/kept.txt"), "kept");
    WriteFile(InData(QStringLiteral("sub/inner.ini")), "inner");
    struct Link {
        QString Name;
        QString Target;
    };
    // One link for each kind of target: a file, a folder outside the data folder, a folder inside
    // it, and nothing at all.
    const QList<Link> Links = {
        {QStringLiteral("to-file"), Outside + QStringLiteral("/target.txt")},
        {QStringLiteral("to-folder"), Outside + QStringLiteral("/folder")},
        {QStringLiteral("to-own-subfolder"), InData(QStringLiteral("sub"))},
        {QStringLiteral("dangling"), Outside + QStringLiteral("/nothing")},
    };
    QStringList Expected;
    for (const Link &L : Links) {
        ASSERT_TRUE(QFile::link(L.Target, InData(L.Name))) << L.Name.toStdString();
        Expected.append(Native(L.Name));
    }

    const QStringList Listed = ListDataFiles(DataFolder());
    // Links to folders are expected in the list although real folders are left out, so the listing
    // has to look at the entry itself and not at what it points to.
    EXPECT_EQ(Sorted(Listed), Sorted(Expected));
    EXPECT_TRUE(DeleteDataFiles(Listed).isEmpty());

    // EntryExists also asks whether the entry is a link. QFileInfo::exists alone follows links and
    // would call "dangling" absent even if it were still there.
    for (const Link &L : Links)
        EXPECT_FALSE(EntryExists(InData(L.Name))) << L.Name.toStdString();
    EXPECT_EQ(ReadFile(Outside + QStringLiteral("/target.txt")), "target");
    // A removal that followed "to-folder" would have emptied this folder.
    EXPECT_EQ(ReadFile(Outside + QStringLiteral("/folder/kept.txt")), "kept");
    EXPECT_EQ(ReadFile(InData(QStringLiteral("sub/inner.ini"))), "inner");
}

TEST_F(DataFiles, AFileThatCannotBeRemovedStaysAndTheNextOnesGo)
{
    // Replaced by a folder with contents after the listing: no removal can take it.
    WriteFile(InData(QStringLiteral("a.ini")), "a");
    WriteFile(InData(QStringLiteral("b.ini")), "b");
    WriteFile(InData(QStringLiteral("c.ini")), "c");
    // Written by hand and not taken from ListDataFiles, so the positions are known: index 1 is
    // "b.ini", index 3 is a name that was never created.
    const QStringList Listed = {Native(QStringLiteral("a.ini")), Native(QStringLiteral("b.ini")),
                                Native(QStringLiteral("c.ini")), Native(QStringLiteral("gone.ini"))};
    // The file has to go first, because a folder of the same name cannot be made while it is
    // there.
    ASSERT_TRUE(QFile::remove(InData(QStringLiteral("b.ini"))));
    WriteFile(InData(QStringLiteral("b.ini/inside")), "inside");

    // The result keeps the input order and counts a path that does not exist as not removed. Of
    // the four paths, "a.ini" and "c.ini" go, which leaves indexes 1 and 3.
    EXPECT_EQ(DeleteDataFiles(Listed), QStringList({Listed[1], Listed[3]}));
    EXPECT_FALSE(EntryExists(InData(QStringLiteral("a.ini"))));
    EXPECT_FALSE(EntryExists(InData(QStringLiteral("c.ini"))));
    EXPECT_EQ(ReadFile(InData(QStringLiteral("b.ini/inside"))), "inside");
}

TEST_F(DataFiles, AFileInAFolderWithoutWritePermissionStays)
{
    if (IsRoot())
        GTEST_SKIP() << "root may remove files from a folder without write permission";
    const QString Locked = Home() + QStringLiteral("/locked");
    WriteFile(InData(QStringLiteral("first.ini")), "1");
    WriteFile(Locked + QStringLiteral("/held.ini"), "held");
    WriteFile(InData(QStringLiteral("last.ini")), "2");
    // Removing a file needs write permission on its folder, not on the file. Read and execute
    // stay, so the entry can still be looked up and only its removal fails.
    ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::ExeOwner));
    // The locked file stands in the middle, so the check on "last.ini" shows that work goes on
    // after a failure.
    const QStringList Listed = {InData(QStringLiteral("first.ini")), Locked + QStringLiteral("/held.ini"),
                                InData(QStringLiteral("last.ini"))};

    const QStringList Left = DeleteDataFiles(Listed);
    // Given back before the checks, since the temporary directory cannot be cleared at the end
    // while "held.ini" is locked in.
    QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Left, QStringList{Listed[1]});
    EXPECT_FALSE(EntryExists(Listed[0]));
    EXPECT_EQ(ReadFile(Listed[1]), "held");
    EXPECT_FALSE(EntryExists(Listed[2]));
}

TEST_F(DataFiles, AFolderThatIsAFileIsNoDataFolder)
{
    // The file takes the folder's own name, so a test for mere existence would wrongly accept it.
    WriteFile(DataFolder(), "not a folder");
    EXPECT_FALSE(DataFolderExists(DataFolder()));
    EXPECT_TRUE(ListDataFiles(DataFolder()).isEmpty());
}

TEST(DisplayPath, KeepsEachPathOnOneLine)
{
    // Each line break, tab or Unicode separator turns into one U+FFFD, so "a\rb\tc" gets two of
    // them and keeps its length. Spaces and Japanese characters pass through unchanged.
    const struct {
        QString Path;
        QString Shown;
    } Cases[] = {
        {QStringLiteral("/d/quillon2.ini"), QStringLiteral("/d/quillon2.ini")},
        {QStringLiteral("/d/name with spaces"), QStringLiteral("/d/name with spaces")},
        {QStringLiteral("/d/a\nb"), QStringLiteral("/d/a\uFFFDb")},
        {QStringLiteral("/d/a\rb\tc"), QStringLiteral("/d/a\uFFFDb\uFFFDc")},
        {QStringLiteral("/d/a\u2028b\u2029"), QStringLiteral("/d/a\uFFFDb\uFFFD")},
        {QStringLiteral("/d/\u65E5\u672C.ini"), QStringLiteral("/d/\u65E5\u672C.ini")},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(DisplayPath(Case.Path), Case.Shown) << Case.Path.toStdString();
}
