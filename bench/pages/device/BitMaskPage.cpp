#include "bench/pages/device/BitMaskPage.h"

#include "bench/frame/PageWidgets.h"
#include "driver/untDriver.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace bench {

using driver::Driver;

namespace {

const int SettingsTable = 17;

int TagOf(const QCheckBox* box)
{
  return box->property("Tag").toInt() % 32;
}

} // namespace

TBitMaskPage::TBitMaskPage(QWidget* owner, const char* name, const QString& caption, int field,
                           const QString& valueLabel, std::initializer_list<TBitBox> boxes)
  : TPage(owner)
  , FField(field)
{
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(caption);

  edtValue = NewOutput(this, "edtValue");
  auto* btnReadValue = NewButton(this, "btnReadValue", QStringLiteral("Прочитать"));
  auto* btnWriteValue = NewButton(this, "btnWriteValue", QStringLiteral("Записать"));
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  form->addRow(valueLabel, edtValue);
  top->addLayout(form);
  top->addWidget(btnReadValue);
  top->addWidget(btnWriteValue);
  top->addStretch();

  // The boxes scroll: their captions are longer than the page is wide.
  auto* sbBoxes = new QScrollArea(this);
  sbBoxes->setObjectName(QStringLiteral("sbBoxes"));
  sbBoxes->setWidgetResizable(true);
  auto* pnlBoxes = new QWidget(sbBoxes);
  pnlBoxes->setObjectName(QStringLiteral("pnlBoxes"));
  auto* boxLayout = new QVBoxLayout(pnlBoxes);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(sbBoxes, 1);
  for (const TBitBox& item : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(item.Caption), pnlBoxes);
    box->setObjectName(QString::fromLatin1(item.Name));
    box->setProperty("Tag", item.Bit);
    if (item.Hint)
      box->setToolTip(QString::fromUtf8(item.Hint));
    // Restoring a saved state toggles the box too, so the value follows it.
    connect(box, &QCheckBox::toggled, this, &TBitMaskPage::BoxClicked);
    boxLayout->addWidget(box);
  }
  boxLayout->addStretch();
  sbBoxes->setWidget(pnlBoxes);

  ConnectButton(btnReadValue, &TBitMaskPage::btnReadValueClick);
  ConnectButton(btnWriteValue, &TBitMaskPage::btnWriteValueClick);
}

QList<QCheckBox*> TBitMaskPage::Boxes() const
{
  return findChildren<QCheckBox*>();
}

quint32 TBitMaskPage::BoxValue() const
{
  quint32 value = 0;
  for (const QCheckBox* box : Boxes())
    if (box->isChecked())
      value |= 1u << TagOf(box);
  return value;
}

quint32 TBitMaskPage::BoxMask() const
{
  quint32 mask = 0;
  for (const QCheckBox* box : Boxes())
    mask |= 1u << TagOf(box);
  return mask;
}

quint32 TBitMaskPage::Value() const
{
  return (FReadValue & ~BoxMask()) | BoxValue();
}

void TBitMaskPage::SetValue(quint32 value)
{
  FReadValue = value;
  edtValue->setText(QString::number(value));
  for (QCheckBox* box : Boxes()) {
    const QSignalBlocker blocker(box);
    box->setChecked((value >> TagOf(box) & 1u) != 0);
  }
}

void TBitMaskPage::BoxClicked()
{
  edtValue->setText(QString::number(Value()));
}

void TBitMaskPage::btnReadValueClick()
{
  SetValue(static_cast<quint32>(Driver().ReadTableInt(SettingsTable, 1, FField)));
}

void TBitMaskPage::btnWriteValueClick()
{
  Driver().WriteTableInt(SettingsTable, 1, FField, static_cast<int>(Value()));
}

} // namespace bench
