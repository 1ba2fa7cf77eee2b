#pragma once
// What the tests of the window's commands and the export options share: a private
// configuration and temporary folder, the maker's settings files in the test's folder,
// every message the program shows, the page report (one region a page, its lines in a
// text file beside it), and answers to the modal dialogs as they open.

#include "WidgetsApplication.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "viewer/core/ExportOptions.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace tlytest {

// Runs Answer on the first modal dialog of type T once it shows (within ten seconds);
// a dialog of another type, or none, fails the test.
template <class T>
void whenModal(std::function<void(T&)> Answer)
{
    auto* Poll = new QTimer;
    auto Tries = std::make_shared<int>(0);
    QObject::connect(Poll, &QTimer::timeout, [Poll, Tries, Answer] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal) {
            if (++*Tries > 2000) {
                Poll->deleteLater();
                Poll->stop();
                ADD_FAILURE() << "no modal dialog showed";
            }
            return;
        }
        Poll->stop();
        Poll->deleteLater();
        if (auto* Dialog = dynamic_cast<T*>(Modal))
            Answer(*Dialog);
        else {
            ADD_FAILURE() << "another dialog showed: " << Modal->metaObject()->className() << " "
                          << Modal->windowTitle().toStdString();
            Modal->close();
        }
    });
    Poll->start(5);
}

class WindowCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        for (const char* Folder : {"config", "tmp", "maker-user", "maker-system", "reports"})
            QDir(Home.path()).mkpath(QLatin1String(Folder));
        qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("TMPDIR", Home.filePath(QStringLiteral("tmp")).toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Home.filePath(QStringLiteral("maker-user")));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Home.filePath(QStringLiteral("maker-system")));
        ViewerSettings() = TViewerSettings();
        SetLanguageModule(nullptr);
        SetUnattendedMode(false);
        recordPrompts(Messages);
        SavedFolder = QDir::currentPath();
        QDir::setCurrent(Home.filePath(QStringLiteral("reports")));
    }

    void TearDown() override
    {
        QDir::setCurrent(SavedFolder);
        SetPromptDlgHandler(nullptr);
        SetLanguageModule(nullptr);
    }

    QString path(const QString& Relative) const { return Home.filePath(Relative); }

    static void writeFile(const QString& Path, const QByteArray& Bytes)
    {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }

    // The page report in Folder under Name, with Lines regions (one a page) in the text
    // file Data beside it.
    QString pagesReport(const QString& Folder, const QString& Name = QStringLiteral("pages.drq"), int Lines = 5,
                        const QString& Data = QStringLiteral("pages.txt"))
    {
        QDir().mkpath(Folder);
        const QString Template = QDir(Folder).filePath(Name);
        QFile Fixture(fixturePath(QStringLiteral("viewer/pages.drq")));
        EXPECT_TRUE(Fixture.open(QIODevice::ReadOnly));
        writeFile(Template, Fixture.readAll().replace("'pages.txt'", "'" + Data.toUtf8() + "'"));
        QByteArray Regions;
        const char* const Names[] = {"north", "south", "east", "west", "centre"};
        for (int i = 0; i < Lines; ++i)
            Regions += QByteArray(Names[i % 5]) + (i >= 5 ? QByteArray::number(i) : QByteArray()) + '\n';
        writeFile(QDir(Folder).filePath(Data), Regions);
        return Template;
    }

    // The page report formatted into a static report at Path.
    static void staticPages(const QString& Template, const QString& Path)
    {
        ASSERT_EQ(runProbe(QStringLiteral("FormatPages"), {Template + QStringLiteral("\t\t") + Path}).value(0).section(u'\t', 0, 0),
                  QStringLiteral("5"));
    }

    QString settingsFile() const { return path(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini")); }

    // What python3's configparser reads in the settings file.
    QString configparser(const char* Expression) const
    {
        int Code = -1;
        const QString Out = tlytest::configparser(settingsFile(), QString::fromUtf8(Expression), &Code);
        EXPECT_EQ(Code, 0) << Out.toStdString();
        return Out;
    }

    QTemporaryDir Home;
    QString SavedFolder;
    QStringList Messages;
};

} // namespace tlytest
