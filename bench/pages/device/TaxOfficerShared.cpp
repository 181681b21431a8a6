#include "bench/pages/device/TaxOfficerShared.h"

#include "common/LangUtils.h"
#include "driver/untDriver.h"
#include "platform/widgets/Dialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace bench {

using driver::Driver;

namespace {

class TDigitKeyFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty())
      return false;
    const QChar c = text.at(0);
    const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'\b' || c == u'\t';
    return !allowed;
  }
};

} // namespace

bool ConfirmNI(QWidget* parent, bool checkLock)
{
  if (checkLock && !Driver().CapTaxPasswordLock())
    return true;
  if (static_cast<int>(Driver().EnteredTaxPassword) == static_cast<int>(Driver().Password))
    return true;
  const QString text = GetRes("Будет введен пароль налогового инспектора") + QStringLiteral("\r\n") +
                       GetRes("В случае ошибки принтер будет заблокирован до ввода правильного пароля.") +
                       QStringLiteral("\r\n") + GetRes("Продолжить?");
  return platform::MessageBox(parent, text, GetRes("Внимание!"), QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void AllowDigitKeysOnly(QLineEdit* edit)
{
  edit->installEventFilter(new TDigitKeyFilter(edit));
}

} // namespace bench
