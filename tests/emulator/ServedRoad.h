#pragma once
// The road through the KKT server: the virtual device in the device program behind a
// pseudo-terminal, with a store of its own and a working folder of its own, served by the server
// program, and a driver object as the server's client holding the device's port.
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"
#include "platform/PortMap.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class TServedRoad {
public:
    static constexpr int Com = 1; // where the device program's store keeps its serial device

    ~TServedRoad()
    {
        for (QProcess* program : {&FServer, &FDevice})
            if (program->state() != QProcess::NotRunning) {
                program->terminate();
                program->waitForFinished(WaitMs);
            }
        platform::SetPortDevicePath(Com, QString());
    }

    // Starts both programs and connects the binding through the server to the device's port.
    void Connect(driver::TZelvik& binding)
    {
        auto kkt = driver::TZelvikView<driver::TConnectionMembers, driver::TResultMembers>(binding);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FDeviceData.path());
        FDevice.setProcessEnvironment(environment);
        // A relative file name the driver's side resolves is not one the device's side finds.
        FDevice.setWorkingDirectory(FDeviceData.path());
        FDevice.start(Program("lumeqdev"), {QString::number(Com)});
        ASSERT_TRUE(FDevice.waitForStarted(WaitMs));
        ASSERT_TRUE(FDevice.waitForReadyRead(WaitMs)) << "it says when it serves";
        const int port = FreePort();
        FServer.start(Program("hubrik"), {QStringLiteral("/t%1").arg(port)});
        ASSERT_TRUE(FServer.waitForStarted(WaitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(200);
            },
            WaitMs));
        kkt.ComputerName = QStringLiteral("127.0.0.1:%1").arg(port);
        ASSERT_EQ(kkt.ServerConnect(), 0) << QString(kkt.ResultCodeDescription).toStdString();
        kkt.ComNumber = Com;
        ASSERT_EQ(kkt.LockPort(), 0) << QString(kkt.ResultCodeDescription).toStdString();
        kkt.Timeout = 5000;
    }

private:
    static constexpr int WaitMs = 20000;
    static QString Program(const char* name)
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(name);
    }
    static int FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    QTemporaryDir FDeviceData;
    QProcess FDevice;
    QProcess FServer;
};
