/*
 * Searches for the device on the computer's serial ports when the button is pressed and writes the
 * outcome into a read-only memo. Driver() gives the page the driver's connection members;
 * FindDevice runs the search, and on success ComNumber and BaudRate hold the port and speed where
 * the device answered.
 */
#include "bench/pages/device/fmuFindDevice.h"

#include "bench/frame/PageWidgets.h"
#include "common/BaudRates.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }
} // namespace

TfmFindDevice::TfmFindDevice(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFindDevice"));
    setWindowTitle(QStringLiteral("Поиск устройства"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(windowTitle());
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* btnRead = NewButton(this, "btnRead", QStringLiteral("Поиск"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Memo, 0, 0, 2, 1);
    grid->addWidget(btnRead, 0, 1);
    grid->setRowStretch(1, 1);

    ConnectButton(btnRead, &TfmFindDevice::btnReadClick);
}

void TfmFindDevice::btnReadClick()
{
    // Repainting stays off while the memo is cleared and refilled, and comes back on at the end so
    // the text appears in one step.
    Memo->setUpdatesEnabled(false);
    Memo->clear();
    // Any non-zero result counts as not found; the result is not passed to Check, so no error is
    // raised.
    if (Driver().FindDevice() != 0) {
        Memo->appendPlainText(GetRes("Устройство не найдено."));
    } else {
        Memo->appendPlainText(GetRes("Устройство найдено."));
        // The translated format is turned into UTF-8 for asprintf; BaudRate is passed through
        // IntToBaudRate to fill the second %d.
        Memo->appendPlainText(QString::asprintf(GetRes("Порт: COM%d, Скорость: %d").toUtf8().constData(),
            static_cast<int>(Driver().ComNumber), IntToBaudRate(Driver().BaudRate)));
    }
    Memo->setUpdatesEnabled(true);
}

} // namespace bench
