/*
 * Lets the user write, rewrite or reset the device's authorization key through the driver's
 * service members. Write and rewrite first copy the edit's text into the driver's AuthKey, then
 * call the driver. Only a result of 0 clears the edit, so after a failed call the typed key stays
 * there for another try. Reset takes nothing from the edit.
 */
#include "bench/pages/device/fmuAuthKey.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Service.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TServiceMembers>(); }
} // namespace

TfmAuthKey::TfmAuthKey(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmAuthKey"));

    edtAuthKey = NewEdit(this, "edtAuthKey", QString());
    edtAuthKey->setProperty("Tag", 1000);
    auto* btnWriteAuthKey = NewButton(this, "btnWriteAuthKey", QStringLiteral("Записать ключ авторизации"));
    auto* btnRewriteAuthKey = NewButton(this, "btnRewriteAuthKey", QStringLiteral("Перезаписать ключ авторизации"));
    auto* btnResetAuthKey = NewButton(this, "btnResetAuthKey", QStringLiteral("Сбросить ключ авторизации"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ключ авторизации (HEX, 16 байт):"), edtAuthKey);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QPushButton* button : {btnWriteAuthKey, btnRewriteAuthKey, btnResetAuthKey})
        layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();

    ConnectButton(btnWriteAuthKey, &TfmAuthKey::btnWriteAuthKeyClick);
    ConnectButton(btnRewriteAuthKey, &TfmAuthKey::btnRewriteAuthKeyClick);
    ConnectButton(btnResetAuthKey, &TfmAuthKey::btnResetAuthKeyClick);
}

void TfmAuthKey::btnWriteAuthKeyClick()
{
    // The text goes to the driver exactly as typed. No hex or length check is made here, so a
    // malformed key is left for the driver's call to judge.
    Driver().AuthKey = edtAuthKey->text();
    if (Driver().WriteAuthKey() == 0)
        edtAuthKey->clear();
}

void TfmAuthKey::btnRewriteAuthKeyClick()
{
    Driver().AuthKey = edtAuthKey->text();
    // Same order as writing: the key is set first, and the edit is cleared only on 0.
    if (Driver().RewriteAuthKey() == 0)
        edtAuthKey->clear();
}

// The edit's text is left as it is, whatever the reset returns.
void TfmAuthKey::btnResetAuthKeyClick() { Driver().ResetAuthKey(); }

} // namespace bench
