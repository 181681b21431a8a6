// This build installed into a fresh prefix, as `cmake --install build --prefix ~/.local` installs
// it: the menu entries are valid and name the installed programs and icons, and the programs start
// from there with their catalogs and module found below the prefix, not in the build folder.
#include "platform/ProgramFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Installing and starting programs can be slow, so each process wait allows up to two minutes.
constexpr int kWaitMs = 120000;

// These are the programs that have menu entries; the icon test adds lumeqdev to them.
const QString WindowPrograms[] = {QStringLiteral("lumeqtst"), QStringLiteral("mervalo"), QStringLiteral("hubrik")};
const QString IconSizes[] = {QStringLiteral("16x16"), QStringLiteral("22x22"), QStringLiteral("24x24"),
    QStringLiteral("32x32"), QStringLiteral("48x48"), QStringLiteral("64x64"), QStringLiteral("128x128"),
    QStringLiteral("256x256")};

class InstalledPrograms : public ::testing::Test {
protected:
    // One install for the suite: it is the slow step.
    static void SetUpTestSuite()
    {
        // Prefix is static, so the temporary prefix lives across all the tests in the suite and is
        // removed only in TearDownTestSuite.
        Prefix = std::make_unique<QTemporaryDir>();
        const TInstall install = Install(Prefix->path());
        Installed = install.Succeeded;
        InstallOutput = install.Output;
        // cmake --install writes install_manifest.txt in the build folder, listing the files of
        // this latest install.
        Manifest = ReadLines(QStringLiteral(KKT_BUILD_DIR "/install_manifest.txt"));
    }
    static void TearDownTestSuite() { Prefix.reset(); }

    // SetUpTestSuite cannot fail a test, so every test first asserts that the shared install
    // worked and prints the install output if it did not.
    void SetUp() override { ASSERT_TRUE(Installed) << InstallOutput.toStdString(); }

    static QString Below(const QString& path) { return QDir(Prefix->path()).filePath(path); }
    // KKT_INSTALL_BINDIR and KKT_INSTALL_DATADIR are string literals relative to the prefix.
    static QString BinDir() { return Below(QStringLiteral(KKT_INSTALL_BINDIR)); }
    static QString DataDir() { return Below(QStringLiteral(KKT_INSTALL_DATADIR)); }

    struct TInstall {
        bool Succeeded = false;
        QString Output;
    };
    // cmake --install of this build, run in folder (the process's own when empty).
    static TInstall Install(const QString& prefix, const QString& folder = QString())
    {
        QProcess install;
        // Both channels are merged, so Output holds cmake's messages and errors in the order they
        // were printed.
        install.setProcessChannelMode(QProcess::MergedChannels);
        // An empty folder leaves the working directory as the test process's own, which is what a
        // relative prefix is resolved against.
        install.setWorkingDirectory(folder);
        install.start(QStringLiteral(KKT_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(KKT_BUILD_DIR), QStringLiteral("--prefix"), prefix});
        TInstall result;
        // Success needs all three: finishing within the timeout, a normal exit, and exit code 0.
        result.Succeeded = install.waitForFinished(kWaitMs) && install.exitStatus() == QProcess::NormalExit
            && install.exitCode() == 0;
        result.Output = QString::fromLocal8Bit(install.readAll());
        return result;
    }
    static QStringList ReadLines(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the manifest's final newline.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static inline std::unique_ptr<QTemporaryDir> Prefix;
    static inline bool Installed = false;
    static inline QString InstallOutput;
    static inline QStringList Manifest;
};

// Every file below folder.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden entries are included and subfolders are walked, so every file counts; each path
    // starts with the folder as it was given, which matches the manifest's absolute paths.
    for (QDirIterator entry(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); entry.hasNext();)
        files << entry.next();
    return files;
}

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Ё and ё lie outside the Unicode range А to я, so they are listed on their own.
bool HasCyrillic(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))); }

} // namespace

TEST_F(InstalledPrograms, EveryMenuEntryIsValidAndNamesTheInstalledProgramAndItsIcon)
{
    for (const QString& program : WindowPrograms) {
        SCOPED_TRACE(program.toStdString());
        const QString entry = DataDir() + QStringLiteral("/applications/") + program + QStringLiteral(".desktop");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        // desktop-file-validate must exit with 0 and print nothing at all, so warnings fail the
        // test too.
        validate.start(QStringLiteral(KKT_DESKTOP_FILE_VALIDATE), {entry});
        ASSERT_TRUE(validate.waitForFinished(kWaitMs));
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(QString::fromLocal8Bit(validate.readAll()), QString());

        const QString text = ReadText(entry);
        const QString binary = BinDir() + '/' + program;
        // Exec must hold the quoted absolute path of the installed binary; Icon holds only the
        // program name, for a lookup in the icon theme.
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1\"\n").arg(binary))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=%1\n").arg(program))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nName[ru]=")) && text.contains(QStringLiteral("\nComment[ru]=")));
        EXPECT_TRUE(QFileInfo(binary).isExecutable());
    }
}

TEST_F(InstalledPrograms, EveryProgramHasAnIconOfItsOwnInEverySize)
{
    const QString icons = DataDir() + QStringLiteral("/icons/hicolor/");
    QList<QImage> pictures;
    for (const QString& program : {QStringLiteral("lumeqtst"), QStringLiteral("mervalo"), QStringLiteral("hubrik"),
             QStringLiteral("lumeqdev")}) {
        SCOPED_TRACE(program.toStdString());
        for (const QString& size : IconSizes) {
            const QImage picture(icons + size + QStringLiteral("/apps/") + program + QStringLiteral(".png"));
            // A missing file gives a null 0x0 image, so the "WxH" text fails to match the size
            // folder's name.
            EXPECT_EQ(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()), size);
        }
        EXPECT_TRUE(QFileInfo::exists(icons + QStringLiteral("scalable/apps/") + program + QStringLiteral(".svg")));
        const QImage picture(icons + QStringLiteral("32x32/apps/") + program + QStringLiteral(".png"));
        // Drawn, not blank: the corners are clear and the middle is not.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        // Pixel (16,16) is the middle of the 32x32 picture.
        EXPECT_EQ(qAlpha(picture.pixel(16, 16)), 255);
        // Each picture is compared with those of the programs before it, so no two programs may
        // share one.
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other);
        pictures << picture;
    }
}

// What the manifest lists is what an uninstall removes.
TEST_F(InstalledPrograms, TheManifestListsEveryInstalledFile)
{
    const QStringList installed = FilesBelow(Prefix->path());
    // More than 40 files guards against an empty or partial install passing the containment check
    // trivially.
    EXPECT_GT(installed.size(), 40);
    for (const QString& file : installed)
        EXPECT_TRUE(Manifest.contains(file)) << file.toStdString();
    // Every installed file being listed and the counts being equal means the manifest lists
    // nothing beyond them.
    EXPECT_EQ(Manifest.size(), installed.size());
}

// A prefix relative to the folder cmake runs in, as the files are placed: the entries name the
// programs by their whole path all the same.
TEST_F(InstalledPrograms, AMenuEntryNamesItsProgramByItsWholePathUnderARelativePrefix)
{
    QTemporaryDir folder;
    // The prefix "rel" is resolved against the temporary folder, which is cmake's working
    // directory.
    const TInstall install = Install(QStringLiteral("rel"), folder.path());
    ASSERT_TRUE(install.Succeeded) << install.Output.toStdString();
    const QString binary = folder.filePath(QStringLiteral("rel/" KKT_INSTALL_BINDIR "/lumeqtst"));
    EXPECT_TRUE(QFileInfo(binary).isExecutable());
    const QString entry = ReadText(folder.filePath(QStringLiteral("rel/" KKT_INSTALL_DATADIR "/applications/lumeqtst.desktop")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"%1\"\n").arg(binary))) << entry.toStdString();
    // TryExec must also give the absolute path, unquoted.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nTryExec=%1\n").arg(binary))) << entry.toStdString();
}

// A build that lacks a file to install, here the virtual device's icon in one size, stops the
// install before it writes anything, naming the file.
TEST_F(InstalledPrograms, AnInstallThatLacksABuiltFileWritesNothing)
{
    // The suite's shared install has already run, so setting this built icon aside affects only
    // the install below.
    const QString icon = QStringLiteral(KKT_BUILD_DIR "/emulator/device/icons/lumeqdev/16.png");
    const QString aside = icon + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(icon, aside));
    // The scope guard renames the icon back even when an expectation fails, so later tests and
    // builds still find it.
    const auto restore = qScopeGuard([&] { QFile::rename(aside, icon); });
    QTemporaryDir prefix;
    const TInstall install = Install(prefix.path());
    EXPECT_FALSE(install.Succeeded);
    EXPECT_TRUE(install.Output.contains(icon)) << install.Output.toStdString();
    EXPECT_TRUE(install.Output.contains(QStringLiteral("cmake --build"))) << install.Output.toStdString();
    // Comparing with an empty list shows the prefix holds no file at all, not even a partial
    // install.
    EXPECT_EQ(FilesBelow(prefix.path()), QStringList());
}

// The module is loaded only at its first use, so no start shows where it is looked for.
TEST_F(InstalledPrograms, TheNetworkModuleLiesWhereAnInstalledProgramLooksForIt)
{
    const QStringList places = platform::NetworkModulePlaces(BinDir());
    // Exactly two places are expected: the first, in bin, must hold nothing; the second must exist
    // below the prefix.
    ASSERT_EQ(places.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(places[0])) << "nothing but programs in bin";
    EXPECT_TRUE(QFileInfo::exists(places[1])) << places[1].toStdString();
    EXPECT_TRUE(places[1].startsWith(Prefix->path() + '/')) << places[1].toStdString();
}

TEST_F(InstalledPrograms, ProgramsStartFromThePrefixInEitherLanguage)
{
    const struct {
        QString Program;
        QString Variable;
    } programs[] = {
        {QStringLiteral("lumeqtst"), QStringLiteral("LUMEQTST_EXIT_WHEN_SHOWN")},
        {QStringLiteral("mervalo"), QStringLiteral("MERVALO_EXIT_WHEN_SHOWN")},
        {QStringLiteral("hubrik"), QStringLiteral("HUBRIK_EXIT_WHEN_SHOWN")},
    };
    // The catalogs are expected in the install's locale folder below the prefix; the program must
    // report this path.
    const QString catalogs = Below(QStringLiteral(KKT_INSTALL_LOCALEDIR));
    for (const auto& p : programs)
        for (const QString& lang : {QStringLiteral("RU"), QStringLiteral("EN")}) {
            SCOPED_TRACE((p.Program + ' ' + lang).toStdString());
            // A home of its own, started away from the build folder: nothing there to find.
            QTemporaryDir home;
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config/Veldar/Zelvik")));
            QFile ini(home.filePath(QStringLiteral("config/Veldar/Zelvik/locale.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("[Locale]\nLang=" + lang.toLatin1() + '\n');
            ini.close();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
            // The offscreen platform lets the windowed programs start without a display.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            // The variable makes the program exit once its window is shown; the checks below read
            // the line it prints to its standard output.
            env.insert(p.Variable, QStringLiteral("1"));
            QProcess process;
            process.setProcessEnvironment(env);
            // Starting in the temporary home keeps the build folder out of the working directory.
            process.setWorkingDirectory(home.path());
            process.start(BinDir() + '/' + p.Program, {});
            ASSERT_TRUE(process.waitForFinished(kWaitMs));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

            // The line has four tab-separated fields: "shown", one field left unchecked, the
            // catalogs folder, and the button captions.
            const QStringList shown = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split('\t');
            ASSERT_EQ(shown.size(), 4) << shown.join('\t').toStdString();
            EXPECT_EQ(shown[0], QStringLiteral("shown"));
            EXPECT_EQ(shown[2], catalogs);
            // The buttons' captions, Russian in the source, English only from the catalogs.
            EXPECT_FALSE(shown[3].isEmpty());
            // Cyrillic must appear in the captions only for RU; for EN, finding any shows the
            // English catalog was not loaded.
            EXPECT_EQ(HasCyrillic(shown[3]), lang == QStringLiteral("RU")) << shown[3].toStdString();
        }
}
