#include "wizard/PageTools.h"

#include "wizard/untController.h"

#include "driver/LumeqLib_TLB.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wizard {

void Refuse(const QString& message)
{
    throw ERefused(message);
}

void RequireValue(const QString& text, const QString& fieldName)
{
    if (text.isEmpty())
        Refuse(QStringLiteral("Введите значение \"%1\"!").arg(fieldName));
}

bool IsValidEmail(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at < address.size() - 1;
}

void CheckSenderEmail(const QString& address)
{
    RequireValue(address, QStringLiteral("E-mail отправителя"));
    if (!IsValidEmail(address))
        Refuse(QStringLiteral("Введен некорректный E-mail отправителя"));
}

bool AskWarning(QWidget* parent, const QString& text, const QString& caption, bool cancelIsDefault)
{
    return platform::MessageBox(parent, text, caption, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
                                cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok)
        == QMessageBox::Ok;
}

void SetEditable(QWidget* edit, bool editable)
{
    edit->setEnabled(editable);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
}

namespace {

// Wide enough for its longest item, so that no item is cut off at the right.
void FitChoiceList(QListWidget* list)
{
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = qMax(widest, list->sizeHintForIndex(list->model()->index(row, 0)).width());
    const int chrome = 2 * list->spacing() + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(qMax(360, widest + chrome));
}

} // namespace

QListWidget* AddChoiceList(QWidget* page, const QStringList& items)
{
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("listBox"));
    QFont itemFont = list->font();
    itemFont.setPointSizeF(itemFont.pointSizeF() * 1.5);
    list->setFont(itemFont);
    list->setSpacing(6);
    list->setFrameShape(QFrame::NoFrame);
    // Pages that fill their list on show get it refitted as the items come.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [list] { FitChoiceList(list); });
    list->addItems(items);
    FitChoiceList(list);
    auto* column = new QVBoxLayout;
    column->addWidget(list);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(column);
    centred->addStretch();
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout()))
        layout->addLayout(centred, 1);
    else
        (new QVBoxLayout(page))->addLayout(centred, 1);
    QObject::connect(list, &QListWidget::itemDoubleClicked, page, [] { Controller().Next(); });
    return list;
}

QLineEdit* NewIPEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    const QString part = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(part + QStringLiteral("(\\.") + part + QStringLiteral("){0,3}\\.?")), edit));
    edit->setMaximumWidth(160);
    return edit;
}

QString IPText(const std::array<int, 4>& bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

std::array<int, 4> IPBytes(const QString& text)
{
    std::array<int, 4> bytes{};
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        bytes[size_t(i)] = parts[i].toInt() & 0xFF;
    return bytes;
}

TDisconnectOnExit::~TDisconnectOnExit()
{
    GlobalDriver().Disconnect();
}

} // namespace wizard
