/*
 * Shows how many documents the fiscal storage has not yet sent to the OFD. The count is read on
 * each show and on each press of the refresh button. Next does not depend on the count, so the
 * user can move on while documents are still unsent.
 */
#include "wizard/steps/fmuOFDExchangeState.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers>(GlobalDriver()); }
} // namespace

TfmOFDExchangeState::TfmOFDExchangeState(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOFDExchangeState"));
    setWindowTitle(GetRes("Проверка отправки данных в ОФД"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    auto* btnRefresh = new QPushButton(GetRes("Обновить состояние"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(lblInfo);
    layout->addWidget(btnRefresh, 0, Qt::AlignLeft);
    layout->addStretch();
    // Refresh runs the same read as FormShow, wrapped in RunGuarded.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { UpdateState(); }); });
}

void TfmOFDExchangeState::FormShow() { UpdateState(); }

void TfmOFDExchangeState::UpdateState()
{
    auto d = Driver();
    TDisconnectOnExit disconnect;
    // The exchange status is read first, and MessageCount is taken from the driver after that.
    ReadFNExchangeStatus();
    const int count = d.MessageCount;
    // A count of 0 means everything was sent. Any other count, such as 3, shows that number with a
    // hint to check the Internet connection.
    lblInfo->setText(count != 0
            ? GetRes("Кол-во неотправленных документов в ОФД: %1\r\nПроверьте настройки соединения с Интернет")
                  .arg(count)
            : GetRes("Все документы успешно отправлены в ОФД\r\nНажмите \"Далее\""));
}

// Next moves on whatever the count is.
void TfmOFDExchangeState::Next() { GoOn(this); }

} // namespace wizard
