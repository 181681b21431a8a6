/*
 * Saves and loads the values of a form's input controls in registry values named by their place in
 * the widget tree. Walk descends from a parent, joins object names with dots onto the given path,
 * and calls SaveControl or LoadControl on each input. ControlParamsPath builds the same name for a
 * single control by walking upward and skipping the same widgets, so the two agree. Windows and
 * widgets tagged 1000 are left out together with everything they hold.
 */
#include "common/forms/ControlParams.h"

#include "common/SettingsValues.h"
#include "platform/Registry.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// Texts are cut to this many characters when saved.
constexpr int MaxTextLength = 4096;
// A widget whose Tag property has this value is skipped together with everything inside it.
constexpr int ExcludedTag = 1000;

bool IsExcluded(const QWidget* w) { return w->property("Tag").toInt() == ExcludedTag; }

bool IsQtInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// What a scroll area scrolls is a container Qt needs and the form's design has not: the inputs
// belong to the scroll area itself.
bool IsScrolledContainer(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w;
}

// Inputs and item views keep only Qt's internals inside; the walk does not enter them.
bool IsLeaf(const QWidget* w)
{
    // Stopping here keeps the inner parts of these controls, such as an editable combo box's line
    // edit, from getting values of their own.
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

const QDate DayZero(1899, 12, 30);
constexpr double MSecsPerDay = 86400000.0;

// The integer part counts days from 30.12.1899; the fraction is the time of day, also for
// days before it (-1.25 is 29.12.1899 06:00).
double ToDateTimeValue(const QDateTime& dt)
{
    const double days = double(DayZero.daysTo(dt.date()));
    const double time = dt.time().msecsSinceStartOfDay() / MSecsPerDay;
    // 31.12.1899 12:00 gives 1 + 0.5 = 1.5, and 29.12.1899 06:00 gives -1 - 0.25 = -1.25; the zero
    // day takes the positive branch.
    return days >= 0 ? days + time : days - time;
}

QDateTime FromDateTimeValue(double value)
{
    // trunc rounds toward zero, so -1.25 splits into day -1 and a fraction whose absolute value,
    // 0.25, is 6 hours.
    const double days = std::trunc(value);
    const auto msecs = std::llround(std::fabs(value - days) * MSecsPerDay);
    return QDateTime(DayZero.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QByteArray DoubleBytes(double value)
{
    quint64 bits = 0;
    // memcpy copies the bits without breaking aliasing rules, and the bytes are little-endian on
    // any host.
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray data(8, Qt::Uninitialized);
    qToLittleEndian(bits, data.data());
    return data;
}

double BytesDouble(const QByteArray& data)
{
    // Reads 8 bytes, so data must hold at least that many; LoadControl obtains it through a
    // size-checked read.
    const quint64 bits = qFromLittleEndian<quint64>(data.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void SaveControl(const QString& name, QWidget* w, platform::TRegistry& reg)
{
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        reg.WriteInteger(name, spin->value());
    else if (auto* date = qobject_cast<QDateTimeEdit*>(w))
        reg.WriteBinaryData(name, DoubleBytes(ToDateTimeValue(date->dateTime())));
    else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly())
        reg.WriteString(name, edit->text().left(MaxTextLength));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && !memo->isReadOnly())
        reg.WriteString(name, memo->toPlainText().left(MaxTextLength));
    else if (auto* rich = qobject_cast<QTextEdit*>(w); rich && !rich->isReadOnly())
        reg.WriteString(name, rich->toPlainText().left(MaxTextLength));
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        reg.WriteInteger(name, combo->currentIndex());
    else if (auto* check = qobject_cast<QCheckBox*>(w))
        reg.WriteInteger(name, check->isChecked() ? 1 : 0);
    else if (auto* radio = qobject_cast<QRadioButton*>(w))
        reg.WriteInteger(name, radio->isChecked() ? 1 : 0);
}

void LoadControl(const QString& name, QWidget* w, platform::TRegistry& reg)
{
    // An absent value leaves the control unchanged, so a new control keeps its designed value.
    if (!reg.ValueExists(name))
        return;
    // A value of another type leaves its control as it is (SettingsValues tells it).
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(ReadIntegerOrDefault(reg, name, spin->value()));
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
        // An empty result marks a missing or wrongly sized value, and the date is then kept as it
        // is.
        const QByteArray bytes = ReadBinaryOrDefault(reg, name, sizeof(double), {});
        if (!bytes.isEmpty())
            date->setDateTime(FromDateTimeValue(BytesDouble(bytes)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly()) {
        edit->setText(ReadStringOrDefault(reg, name, edit->text()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && !memo->isReadOnly()) {
        memo->setPlainText(ReadStringOrDefault(reg, name, memo->toPlainText()));
    } else if (auto* rich = qobject_cast<QTextEdit*>(w); rich && !rich->isReadOnly()) {
        rich->setPlainText(ReadStringOrDefault(reg, name, rich->toPlainText()));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = ReadIntegerOrDefault(reg, name, combo->currentIndex());
        // A stored index outside the list falls back to the first item: 7 with three items, or -1
        // from an empty selection, gives 0.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(ReadIntegerOrDefault(reg, name, check->isChecked() ? 1 : 0) != 0);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->setChecked(ReadIntegerOrDefault(reg, name, radio->isChecked() ? 1 : 0) != 0);
    }
}

using TControlStep = void (*)(const QString&, QWidget*, platform::TRegistry&);

void Walk(const QString& path, QWidget* parent, platform::TRegistry& reg, TControlStep step)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || IsExcluded(w))
            continue;
        // These widgets are entered with the same path, so they add no part to the names.
        if (IsQtInternal(w) || IsScrolledContainer(w)) {
            Walk(path, w, reg, step);
            continue;
        }
        // A path "Main" with a group "Box" holding an edit "Name" gives "Main.Box.Name".
        const QString name = path + '.' + w->objectName();
        if (IsLeaf(w))
            step(name, w, reg);
        else
            Walk(name, w, reg, step);
    }
}

} // namespace

void SaveControlParams(const QString& path, QWidget* parent, platform::TRegistry& reg)
{
    Walk(path, parent, reg, SaveControl);
}

void LoadControlParams(const QString& path, QWidget* parent, platform::TRegistry& reg)
{
    Walk(path, parent, reg, LoadControl);
}

QString ControlParamsPath(const QString& formPath, const QWidget* form, const QWidget* control)
{
    QStringList names;
    // The walk stops at the form, whose own name is not part of the path, or at the top if the
    // control is not inside the form.
    for (const QWidget* w = control; w && w != form; w = w->parentWidget()) {
        // Skips the same widgets that Walk passes over without a name, so the path matches the
        // saved value's name.
        if (!IsQtInternal(w) && !IsScrolledContainer(w))
            names.prepend(w->objectName());
    }
    QString path = formPath;
    for (const QString& name : names)
        path += '.' + name;
    return path;
}
