/*
 * Lays out three reset buttons in a grid, with a note beside the EEPROM one, and ties each button
 * to one call on the driver's tables members. The handlers do nothing after the call.
 */
#include "bench/pages/device/fmuResetSettings.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Tables.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TTablesMembers>(); }
} // namespace

TfmResetSettings::TfmResetSettings(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmResetSettings"));

    auto* btnResetSummary = NewButton(this, "btnResetSummary", QStringLiteral("Общее гашение"));
    auto* btnResetSettings = NewButton(this, "btnResetSettings", QStringLiteral("Технологическое обнуление"));
    auto* btnInitEEPROM = NewButton(this, "btnInitEEPROM", QStringLiteral("Инициализировать EEPROM"));
    // The label sits in column 1, beside the EEPROM button only.
    auto* lblBelarus = new QLabel(QStringLiteral("(для Белорусского ФР)"), this);
    lblBelarus->setObjectName(QStringLiteral("lblBelarus"));

    // Row 3 and column 2 are empty and take the stretch, so the buttons stay packed in the
    // top-left corner at their natural size.
    auto* grid = new QGridLayout(this);
    grid->addWidget(btnResetSummary, 0, 0);
    grid->addWidget(btnResetSettings, 1, 0);
    grid->addWidget(btnInitEEPROM, 2, 0);
    grid->addWidget(lblBelarus, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);

    ConnectButton(btnResetSummary, &TfmResetSettings::btnResetSummaryClick);
    ConnectButton(btnResetSettings, &TfmResetSettings::btnResetSettingsClick);
    ConnectButton(btnInitEEPROM, &TfmResetSettings::btnInitEEPROMClick);
}

void TfmResetSettings::btnResetSummaryClick() { Driver().ResetSummary(); }

void TfmResetSettings::btnResetSettingsClick() { Driver().ResetSettings(); }

void TfmResetSettings::btnInitEEPROMClick() { Driver().InitEEPROM(); }

} // namespace bench
