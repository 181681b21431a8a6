#include "wizard/steps/fmuINN.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/untCheckRNM.h"

#include "common/LangUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace wizard {

namespace {

constexpr int LegalEntityINNLength = 10;
constexpr int EntrepreneurINNLength = 12;

QLineEdit* NewDigitsEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // A registration number of 20 digits shows whole, also in the locked edit of a
    // re-registration that cannot be scrolled; two digits more for the frame.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))));
    return edit;
}

} // namespace

TfmINN::TfmINN(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmINN"));
    setWindowTitle(GetRes("Введите ИНН и РНМ ККТ"));
    edtINN = NewDigitsEdit("edtINN", this);
    edtRNM = NewDigitsEdit("edtRNM", this);
    edtRNM->setMaxLength(20);
    lblInfo = new QLabel(GetRes("Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->hide();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 16, 24, 16);
    auto* innLabel = new QLabel(GetRes("ИНН:"), this);
    innLabel->setBuddy(edtINN);
    auto* rnmLabel = new QLabel(GetRes("РНМ:"), this);
    rnmLabel->setBuddy(edtRNM);
    grid->addWidget(innLabel, 0, 0);
    grid->addWidget(edtINN, 0, 1);
    grid->addWidget(rnmLabel, 1, 0);
    grid->addWidget(edtRNM, 1, 1);
    grid->addWidget(lblInfo, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

void TfmINN::FormShow()
{
    TController& controller = Controller();
    const TRegParams& p = controller.RegParams;
    const bool locked = !p.FirstTime && !p.NewFN;
    lblInfo->setVisible(locked);
    SetEditable(edtINN, !locked);
    SetEditable(edtRNM, !locked);
    edtINN->clear();
    edtRNM->clear();
    QString inn;
    QString rnm;
    if (!p.FirstTime) {
        TDisconnectOnExit disconnect;
        inn = ReadTableString(18, 1, 2).trimmed();
        rnm = ReadTableString(18, 1, 3).trimmed();
        // The user of a device that keeps its storage is what its INN says, whatever was chosen
        // before; with a new storage the user may change, as chosen on the client-type page.
        if (locked && (inn.size() == LegalEntityINNLength || inn.size() == EntrepreneurINNLength))
            controller.Yur = inn.size() == LegalEntityINNLength;
    }
    // Room for the longest INN, so that no typed digit is dropped unseen: a legal entity's INN
    // longer than its 10 digits is refused in Next with a message. Never cuts what the device holds.
    edtINN->setMaxLength(qMax(EntrepreneurINNLength, int(inn.size())));
    edtINN->setText(inn);
    edtRNM->setText(rnm);
    if (edtINN->isEnabled()) {
        edtINN->setFocus();
        edtINN->setCursorPosition(0);
    }
}

void TfmINN::Next()
{
    const int length = int(edtINN->text().size());
    if (edtINN->isEnabled() && Controller().Yur && length > LegalEntityINNLength)
        Refuse(GetRes("ИНН юридического лица состоит из 10 цифр, введено %1").arg(length));
    CheckINNAndRNM(this, edtINN->text(), edtRNM->text());
    TRegParams& p = Controller().RegParams;
    p.INN = edtINN->text();
    p.RNM = edtRNM->text();
    GoOn(this);
}

} // namespace wizard
