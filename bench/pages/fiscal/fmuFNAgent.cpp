/*
 * Builds the page that sends agent and supplier tags to the fiscal storage, either with the
 * current item or with the whole document, as the two radio buttons choose. Each input row pairs
 * an edit with a use box in a TTagField, and only ticked fields are sent. With the item, the agent
 * fields are wrapped in container 1223 and the supplier fields in container 1224: BeginSTLVTag
 * opens the container, AddField fills it and SendSTLVTagOperation sends it. With the document,
 * each field is sent on its own. Phone fields are split at commas, and each number becomes a tag
 * of its own.
 */
#include "bench/pages/fiscal/fmuFNAgent.h"

#include "bench/frame/PageWidgets.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// The driver view with its fiscal storage members, through which every tag on this page is built
// and sent.
auto& Driver() { return driver::DriverWith<driver::TFNMembers>(); }

// Tag numbers used by more than one method; the field tags of the two groups are given where their
// rows are made.
constexpr int AgentSignOperationTag = 1222;
constexpr int AgentSignDocumentTag = 1057;
constexpr int AgentDataTag = 1223;
constexpr int SupplierDataTag = 1224;
constexpr int SupplierINNTag = 1226;

// The use box of a tag field is named chkUse plus the tag (chkUse1226 for the supplier INN) and
// starts ticked, so every field is sent until it is unticked.
QCheckBox* NewUseBox(QWidget* parent, int tag)
{
    return NewCheckBox(parent, QByteArray("chkUse" + QByteArray::number(tag)).constData(), QString(), true);
}

} // namespace

// Commas separate numbers: " 111 ,222" gives "111" and "222". An empty text still yields one empty
// piece, because the split keeps empty parts, so a ticked empty phone field sends one empty tag.
QStringList SplitPhones(const QString& text)
{
    QStringList phones;
    for (const QString& piece : text.split(QLatin1Char(',')))
        phones << piece.trimmed();
    return phones;
}

TfmFNAgent::TfmFNAgent(QWidget* owner) : TItemAgentTags(owner)
{
    setObjectName(QStringLiteral("fmFNAgent"));

    auto* agentGroup = new QGroupBox(QStringLiteral("Данные агента"), this);
    auto* agentGrid = new QGridLayout(agentGroup);
    const char* agentCaptions[]
        = {"Банк. пл. агент", "Банк. пл. субагент", "Пл. агент", "Пл. субагент", "Поверенный", "Комиссионер", "Агент"};
    auto* signs = new QGridLayout;
    // Box i sets bit i of the agent sign; two boxes share a row, so box 5 sits at row 2, column 1.
    for (int i = 0; i < 7; ++i) {
        chkAgent[i] = NewCheckBox(
            this, QByteArray("chkAgent" + QByteArray::number(i)).constData(), QString::fromUtf8(agentCaptions[i]));
        signs->addWidget(chkAgent[i], i / 2, i % 2);
    }

    int row = 0;
    // Each call takes the next row of the grid it is given, since row is captured by reference;
    // row is reset to 0 before the supplier group so that its rows start at the top.
    auto addField = [&](QWidget* parent, QGridLayout* grid, int tag, const char* label, int maxLength, bool phones) {
        QLineEdit* edit
            = NewEdit(parent, QStringLiteral("edt%1").arg(tag).toLatin1().constData(), QString(), maxLength);
        QCheckBox* use = NewUseBox(parent, tag);
        AddInputRow(grid, row++, QString::fromUtf8(label), edit, use);
        return TTagField{tag, edit, use, phones};
    };
    // The order of these rows is the order the fields are sent in, both inside container 1223 and
    // as separate document tags.
    FAgentData << addField(agentGroup, agentGrid, 1075, "Тел. оператора перевода*:", 32767, true)
               << addField(agentGroup, agentGrid, 1044, "Опер. плат. агента:", 24, false)
               << addField(agentGroup, agentGrid, 1073, "Тел. плат. агента*:", 32767, true)
               << addField(agentGroup, agentGrid, 1074, "Тел. опер. по приему плат.*:", 32767, true)
               << addField(agentGroup, agentGrid, 1026, "Наим. операт. перевода:", 64, false)
               << addField(agentGroup, agentGrid, 1005, "Адр. операт. перевода:", 256, false)
               << addField(agentGroup, agentGrid, 1016, "ИНН операт. перевода:", 12, false);
    agentGrid->setColumnStretch(1, 1);

    auto* supplierGroup = new QGroupBox(QStringLiteral("Данные поставщика"), this);
    auto* supplierGrid = new QGridLayout(supplierGroup);
    row = 0;
    F1171 = addField(supplierGroup, supplierGrid, 1171, "Тел. поставщика*:", 32767, true);
    F1225 = addField(supplierGroup, supplierGrid, 1225, "Наим. поставщика:", 256, false);
    // The supplier INN is not a TTagField, because it is sent alone as tag 1226, outside container
    // 1224; it goes on the row after 1171 and 1225 (row is 2 here).
    edtSupplierINN = NewEdit(supplierGroup, "edtSupplierINN", QString(), 12);
    chkUse1226 = NewUseBox(supplierGroup, SupplierINNTag);
    AddInputRow(supplierGrid, row, QStringLiteral("ИНН поставщика:"), edtSupplierINN, chkUse1226);
    supplierGrid->setColumnStretch(1, 1);

    rbTagsPosition = new QRadioButton(QStringLiteral("Передавать теги в составе позиции"), this);
    rbTagsPosition->setObjectName(QStringLiteral("rbTagsPosition"));
    rbTagsPosition->setChecked(true);
    rbTagsDocument = new QRadioButton(QStringLiteral("Передавать теги в составе документа"), this);
    rbTagsDocument->setObjectName(QStringLiteral("rbTagsDocument"));

    QPushButton* btnSendAgentSign = NewButton(this, "btnFNSendAgentSign", QStringLiteral("Передать признак агента"));
    QPushButton* btnSendAgentData = NewButton(this, "btnSendAgentData", QStringLiteral("Передать данные агента"));
    btnSendSupplierINN = NewButton(this, "btnSendSupplierINN", QStringLiteral("Передать ИНН поставщика"));
    QPushButton* btnSendSupplierData
        = NewButton(this, "btnSendSupplierData", QStringLiteral("Передать данные поставщика"));
    ConnectButton(btnSendAgentSign, &TfmFNAgent::btnFNSendAgentSignClick);
    ConnectButton(btnSendAgentData, &TfmFNAgent::btnSendAgentDataClick);
    ConnectButton(btnSendSupplierINN, &TfmFNAgent::btnSendSupplierINNClick);
    ConnectButton(btnSendSupplierData, &TfmFNAgent::btnSendSupplierDataClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(rbTagsPosition);
    buttons->addWidget(rbTagsDocument);
    buttons->addSpacing(8);
    for (QPushButton* button : {btnSendAgentSign, btnSendAgentData, btnSendSupplierINN, btnSendSupplierData})
        buttons->addWidget(button);
    buttons->addSpacing(8);
    buttons->addLayout(signs);
    buttons->addStretch(1);

    auto* content = new QWidget;
    auto* layout = new QGridLayout(content);
    layout->addLayout(buttons, 0, 0);
    layout->addWidget(agentGroup, 1, 0);
    layout->addWidget(supplierGroup, 2, 0);
    auto* note = new QLabel(QStringLiteral("* Можно указать несколько телефонных номеров, разделив их запятой"), this);
    note->setWordWrap(true);
    layout->addWidget(note, 3, 0);
    // Row 4 is empty and takes all spare height, which keeps the rows above it at the top.
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(0, 1);

    // Switching mode reruns UpdateView, so the supplier inputs are enabled or disabled to match.
    connect(rbTagsPosition, &QRadioButton::toggled, this, &TfmFNAgent::UpdateView);
    connect(rbTagsDocument, &QRadioButton::toggled, this, &TfmFNAgent::UpdateView);
    NewScrollBox(this, content);
}

void TfmFNAgent::FormShow() { UpdateView(); }

// Document mode disables the supplier INN and the supplier name. SendSupplierINN sends only with
// the item, and SendSupplierDataDocument sends only 1171, so these inputs would have no effect
// there.
void TfmFNAgent::UpdateView()
{
    const bool position = rbTagsPosition->isChecked();
    for (QWidget* widget :
        std::initializer_list<QWidget*>{edtSupplierINN, chkUse1226, btnSendSupplierINN, F1225.Edit, F1225.Use})
        widget->setEnabled(position);
}

quint8 TfmFNAgent::GetAgentSign() const
{
    // Example: ticking boxes 0 and 2 gives binary 101, that is 5.
    quint8 sign = 0;
    for (int i = 0; i < 7; ++i)
        if (chkAgent[i]->isChecked())
            SetBit(sign, i);
    return sign;
}

bool TfmFNAgent::AgentDataUsed() const
{
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            return true;
    return false;
}

// It must run between BeginSTLVTag and the matching send; a phone field adds one member per
// number.
void TfmFNAgent::AddField(const TTagField& field)
{
    if (!field.Phones) {
        Driver().AddTagStr(field.Tag, field.Edit->text());
        return;
    }
    for (const QString& phone : SplitPhones(field.Edit->text()))
        Driver().AddTagStr(field.Tag, phone);
}

void TfmFNAgent::SendField(const TTagField& field)
{
    if (!field.Phones) {
        Driver().SendTagStr(field.Tag, field.Edit->text());
        return;
    }
    for (const QString& phone : SplitPhones(field.Edit->text()))
        Driver().SendTagStr(field.Tag, phone);
}

// Sends all four groups with the current item, whatever the radio buttons show. Agent data and the
// INN are skipped when nothing is ticked, but the supplier container is opened and sent even when
// neither 1171 nor 1225 is ticked.
void TfmFNAgent::SendItemTags()
{
    SendAgentSignPosition();
    SendAgentDataPosition();
    SendSupplierINN();
    SendSupplierDataPosition();
}

void TfmFNAgent::SendAgentSignPosition()
{
    // Type 0 is the code that the check attributes page calls TagByte. FNSendTagOperation attaches
    // the sign to the current item; SendAgentSignDocument sends the same value as document tag
    // 1057.
    Driver().TagNumber = AgentSignOperationTag;
    Driver().TagType = 0;
    Driver().TagValueInt = GetAgentSign();
    Check(Driver().FNSendTagOperation());
}

void TfmFNAgent::SendAgentSignDocument()
{
    Driver().TagNumber = AgentSignDocumentTag;
    Driver().TagType = 0;
    Driver().TagValueInt = GetAgentSign();
    Check(Driver().FNSendTag());
}

void TfmFNAgent::SendAgentDataPosition()
{
    // With no field ticked, no empty 1223 container is opened.
    if (!AgentDataUsed())
        return;
    Driver().BeginSTLVTag(AgentDataTag);
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            AddField(field);
    Driver().SendSTLVTagOperation(AgentDataTag);
}

void TfmFNAgent::SendAgentDataDocument()
{
    for (const TTagField& field : FAgentData)
        if (field.Use->isChecked())
            SendField(field);
}

void TfmFNAgent::SendSupplierINN()
{
    if (!chkUse1226->isChecked())
        return;
    Driver().TagNumber = SupplierINNTag;
    // Type 7 is the string code, called TagString on the check attributes page.
    Driver().TagType = 7;
    Driver().TagValueStr = edtSupplierINN->text();
    Check(Driver().FNSendTagOperation());
}

void TfmFNAgent::SendSupplierDataPosition()
{
    Driver().BeginSTLVTag(SupplierDataTag);
    if (F1171.Use->isChecked())
        AddField(F1171);
    if (F1225.Use->isChecked())
        AddField(F1225);
    Driver().SendSTLVTagOperation(SupplierDataTag);
}

void TfmFNAgent::SendSupplierDataDocument()
{
    if (F1171.Use->isChecked())
        SendField(F1171);
}

void TfmFNAgent::btnFNSendAgentSignClick()
{
    if (rbTagsPosition->isChecked())
        SendAgentSignPosition();
    else
        SendAgentSignDocument();
}

void TfmFNAgent::btnSendAgentDataClick()
{
    if (rbTagsPosition->isChecked())
        SendAgentDataPosition();
    else
        SendAgentDataDocument();
}

void TfmFNAgent::btnSendSupplierINNClick() { SendSupplierINN(); }

void TfmFNAgent::btnSendSupplierDataClick()
{
    // Nothing is sent when neither supplier field is ticked. In document mode only 1171 is sent,
    // even if the disabled 1225 box is still ticked.
    if (!F1171.Use->isChecked() && !F1225.Use->isChecked())
        return;
    if (rbTagsPosition->isChecked())
        SendSupplierDataPosition();
    else
        SendSupplierDataDocument();
}

} // namespace bench
