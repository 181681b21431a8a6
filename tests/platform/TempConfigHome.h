/*
 * Points XDG_CONFIG_HOME at a config folder inside a temporary directory for the length of one
 * test, and puts the earlier value back afterwards. FileText and WriteFile work on paths relative
 * to that folder, and Scratch names a folder beside it.
 */
#pragma once
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test with an empty configuration home of its own, so settings written by one test never
// reach another.
class TempConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Home().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", FSaved); }

    QString Home() const { return FRoot.path() + "/config"; }
    QString Scratch() const { return FRoot.path() + "/scratch"; }
    QByteArray FileText(const QString& relative) const
    {
        QFile f(Home() + "/" + relative);
        // A file that is missing or cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QString& relative, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(Home() + "/" + relative).absolutePath());
        QFile f(Home() + "/" + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private:
    QTemporaryDir FRoot;
    QByteArray FSaved;
};
