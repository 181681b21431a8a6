/*
 * Shared helpers for wizard pages. The validation functions turn field text into values or throw
 * ERefused through Refuse, with a message that names the field. The widget builders create and lay
 * out check boxes, labelled grid rows, choice lists, report memos and IP edits in one style. The
 * number checks build on one another: PortField calls NumberField, which parses the text and then
 * calls CheckRange. TDisconnectOnExit ties a driver disconnect to the end of a scope.
 */
#include "wizard/PageTools.h"

#include "wizard/untController.h"

#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "common/StringUtils.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(GlobalDriver()); }
} // namespace

// Every check in this file refuses through this single throw of ERefused.
void Refuse(const QString& message) { throw ERefused(message); }

void RequireValue(const QString& text, const QString& fieldName)
{
    if (text.isEmpty())
        Refuse(GetRes("Введите значение \"%1\"!").arg(fieldName));
}

int IntegerField(const QString& text, const QString& fieldName)
{
    // StrToInt reports bad text with std::invalid_argument, which is turned into a refusal naming
    // the field; exceptions of other types pass through.
    try {
        return StrToInt(text);
    } catch (const std::invalid_argument&) {
        Refuse(InvalidFieldMessage(fieldName));
    }
}

namespace {

// Being noreturn lets NumberField use it for text that is not a number, giving the same message as
// for a value out of range.
[[noreturn]] void RefuseOutOfRange(qint64 first, qint64 last, const QString& fieldName)
{
    Refuse(GetRes("Поле \"%1\": допустимы числа от %2 до %3").arg(fieldName).arg(first).arg(last));
}

} // namespace

void CheckRange(qint64 value, qint64 first, qint64 last, const QString& fieldName)
{
    if (value < first || value > last)
        RefuseOutOfRange(first, last, fieldName);
}

qint64 NumberField(const QString& text, qint64 first, qint64 last, const QString& fieldName)
{
    bool number = false;
    // Surrounding spaces are accepted, so " 8080 " gives 8080; toLongLong reports failure for
    // empty text and for overflow.
    const qint64 value = text.trimmed().toLongLong(&number);
    // Text that is no number, or one beyond 64 bits, is out of range as well.
    if (!number)
        RefuseOutOfRange(first, last, fieldName);
    CheckRange(value, first, last, fieldName);
    return value;
}

// Example: "0" or "70000" parses but fails CheckRange and is refused with the bounds 1 and 65535.
// Any value that passes fits in an int.
int PortField(const QString& text, const QString& fieldName) { return int(NumberField(text, 1, 65535, fieldName)); }

std::array<int, 4> AddressField(const QString& text, const QString& fieldName)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const auto match = dotted.match(text.trimmed());
    std::array<int, 4> bytes{};
    bool valid = match.hasMatch();
    for (int i = 0; valid && i < 4; ++i) {
        bytes[size_t(i)] = match.captured(i + 1).toInt();
        valid = bytes[size_t(i)] <= 255;
    }
    if (!valid)
        Refuse(GetRes("Поле \"%1\": \"%2\" не является IP адресом (четыре числа от 0 до 255 через точку)")
                   .arg(fieldName, text));
    return bytes;
}

// Length is counted in UTF-16 units and checked before the code page, so an overlong text is
// refused for its length first.
void CheckTextFits(const QString& text, int size, const QString& fieldName)
{
    if (text.size() > size)
        Refuse(GetRes("Поле \"%1\": не более %2 символов").arg(fieldName).arg(size));
    // An empty result means every character can be stored; otherwise the first offending character
    // is quoted to the user.
    if (const QString character = FirstCharOutsideCP1251(text); !character.isEmpty())
        Refuse(GetRes("Поле \"%1\": символ \"%2\" не может быть записан в ККТ").arg(fieldName, character));
}

void CheckTextField(const QString& text, int table, int row, int field, const QString& fieldName)
{
    // The size comes from the device's table description for that field.
    CheckTextFits(text, TableFieldSize(table, row, field), fieldName);
}

bool IsValidEmail(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at < address.size() - 1;
}

void CheckSenderEmail(const QString& address)
{
    // An empty address is refused with RequireValue's own message before the format is checked.
    RequireValue(address, GetRes("E-mail отправителя"));
    if (!IsValidEmail(address))
        Refuse(GetRes("Введен некорректный E-mail отправителя"));
}

bool AskWarning(QWidget* parent, const QString& text, const QString& caption, bool cancelIsDefault)
{
    // Only an explicit OK returns true; Cancel and every other answer give false. cancelIsDefault
    // decides which button Enter presses.
    return platform::MessageBox(parent, text, caption, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
               cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok)
        == QMessageBox::Ok;
}

void SetTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void SetEditable(QWidget* edit, bool editable)
{
    edit->setEnabled(editable);
    QPalette palette = edit->palette();
    // The colour is taken from the application palette, not the edit's own, so toggling back
    // restores the standard Base colour.
    palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
}

QPlainTextEdit* NewReportMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo"));
    // The title is read at creation, so it must be set before; a later change to it is not
    // followed.
    memo->setAccessibleName(parent->windowTitle());
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

namespace {

// A check box's own text cannot wrap: its caption is this label beside it.
class TBoxCaption : public QLabel {
public:
    // The label is parented to the box's parent so that it sits in the same widget; its object
    // name is derived from the box's.
    TBoxCaption(const QString& caption, QCheckBox* box) : QLabel(caption, box->parentWidget()), FBox(box)
    {
        setObjectName(QStringLiteral("lbl") + box->objectName());
        setWordWrap(true);
        setBuddy(box);
        // Watching the box lets the caption follow its enabled state.
        box->installEventFilter(this);
    }

    // As narrow as its longest word, so that its column shares the page's width with the others.
    QSize minimumSizeHint() const override
    {
        // Example: a caption whose widest word is 80 pixels, with no margin or frame, gives a
        // minimum width of 80; the height stays QLabel's own.
        int widest = 0;
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, fontMetrics().horizontalAdvance(word));
        return {widest + 2 * (margin() + frameWidth()), QLabel::minimumSizeHint().height()};
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Toggles only on a left release inside the label, as a button does, and not while the box
        // is disabled.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && FBox->isEnabled())
            FBox->click();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FBox && event->type() == QEvent::EnabledChange)
            setEnabled(FBox->isEnabled());
        // Returns false so the box still receives every event.
        return false;
    }

private:
    QCheckBox* FBox;
};

} // namespace

QCheckBox* AddWrappedCheckBox(QBoxLayout* column, const QString& caption, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    auto* row = new QHBoxLayout;
    // AlignTop keeps the box level with the caption's first line when the caption wraps.
    row->setSpacing(4);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new TBoxCaption(caption, box), 1);
    column->addLayout(row);
    return box;
}

// rowCount is 1 even on an empty grid, so count decides; otherwise rows are appended below the
// last one in use.
int NextRow(const QGridLayout* grid) { return grid->count() == 0 ? 0 : grid->rowCount(); }

QLabel* AddLabelledRow(QGridLayout* grid, const QString& caption, QWidget* input, int column)
{
    auto* label = new QLabel(caption, input->parentWidget());
    label->setBuddy(input);
    const int row = NextRow(grid);
    grid->addWidget(label, row, column);
    grid->addWidget(input, row, column + 1);
    return label;
}

namespace {

// Wide enough for its longest item, so that no item is cut off at the right.
void FitChoiceList(QListWidget* list)
{
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = qMax(widest, list->sizeHintForIndex(list->model()->index(row, 0)).width());
    // The chrome covers the spacing and frame on both sides plus a vertical scroll bar, and the
    // list is never narrower than 360. Example: a widest item of 300, spacing 6, no frame and a
    // 15-pixel bar give 300+12+15=327, so 360 is used.
    const int chrome = 2 * list->spacing() + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(qMax(360, widest + chrome));
}

} // namespace

QListWidget* AddChoiceList(QWidget* page, const QStringList& items, QWidget* above, QLayout* below)
{
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("listBox"));
    // Item views take no name from a buddy label: the page's question names the list.
    list->setAccessibleName(page->windowTitle());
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
    if (above)
        column->addWidget(above);
    column->addWidget(list);
    if (below)
        column->addLayout(below);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(column);
    centred->addStretch();
    // An existing box layout on the page is reused; otherwise the page gets a new vertical layout.
    // Stretch factor 1 gives the list the spare height.
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout()))
        layout->addLayout(centred, 1);
    else
        (new QVBoxLayout(page))->addLayout(centred, 1);
    // Double-clicking any item steps forward through the controller, as pressing "Далее >" does.
    QObject::connect(list, &QListWidget::itemDoubleClicked, page, [] { Controller().Next(); });
    return list;
}

QLineEdit* NewIPEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Digits and dots only; whether they make an address is checked on the step, with a message,
    // so that no typed digit is dropped unseen.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), edit));
    edit->setMaximumWidth(160);
    return edit;
}

QString IPText(const std::array<int, 4>& bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// Disconnecting in the destructor means it also happens when the handler leaves by an exception.
TDisconnectOnExit::~TDisconnectOnExit() { Driver().Disconnect(); }

} // namespace wizard
