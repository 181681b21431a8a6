/*
 * Attaches to each line edit one guard object, a child of the edit that filters its events and
 * holds the paste check and the key filter. SetPasteCheck and SetKeyFilter find or make that
 * guard, so both share it. Key presses meet the key filter before the paste check, and the menu,
 * middle-click and drop paths each get their own handling.
 */
#include "platform/widgets/PasteGuard.h"

#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <exception>
#include <optional>

namespace platform {

namespace {

// A function-local static, so the source exists on first use; empty means the platform's selection
// is used.
std::function<QString()>& SelectionSource()
{
    static std::function<QString()> source;
    return source;
}

// Middle-click paste takes the primary selection; nothing when the platform has none.
std::optional<QString> SelectionText()
{
    if (SelectionSource())
        return SelectionSource()();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

class TEditGuard : public QObject {
public:
    explicit TEditGuard(QLineEdit* edit) : QObject(edit), FEdit(edit) { edit->installEventFilter(this); }

    // Reuses a guard already among the edit's children, so repeated Set calls keep one guard and
    // one event filter.
    static TEditGuard* Of(QLineEdit* edit)
    {
        for (QObject* child : edit->children())
            if (auto* guard = dynamic_cast<TEditGuard*>(child))
                return guard;
        return new TEditGuard(edit);
    }

    TPasteCheck PasteCheck;
    TKeyFilter KeyFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FEdit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning true swallows the key, so a refused paste shortcut never reaches the paste
            // check.
            if (!KeyAllowed(*key))
                return true;
            if (key->matches(QKeySequence::Paste) && !FEdit->isReadOnly())
                return !Allowed(QGuiApplication::clipboard()->text());
            return false;
        }
        case QEvent::ContextMenu:
            // The menu is replaced only when a paste check is set and the edit uses the default
            // policy; otherwise the widget's own handling stays.
            if (!PasteCheck || FEdit->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
            // True here keeps the middle-button release from the edit, so only PasteSelection can
            // insert the selection.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && PasteSelection();
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (FEdit->isReadOnly() || !drop->mimeData()->hasText() || Allowed(drop->mimeData()->text()))
                return false;
            drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // An exception from a check refuses the paste or the key and reaches the user as an error
    // box here, since it must not unwind through Qt's event delivery.
    template <typename Check, typename Arg> bool Passes(const Check& check, const Arg& arg) const
    {
        if (!check)
            return true;
        try {
            return check(arg);
        } catch (const std::exception& e) {
            ShowError(FEdit->window(), QString::fromUtf8(e.what()));
        } catch (...) {}
        // Reached only after a throw: any exception refuses, and a non-standard one does so with
        // no box.
        return false;
    }
    bool Allowed(const QString& text) const { return Passes(PasteCheck, text); }
    bool KeyAllowed(const QKeyEvent& key) const { return Passes(KeyFilter, key); }

    // Does the edit's own middle-click paste after the check; true when the click is handled here.
    bool PasteSelection()
    {
        if (!PasteCheck || FEdit->isReadOnly())
            return false;
        const std::optional<QString> text = SelectionText();
        if (!text)
            return false;
        if (Allowed(*text)) {
            FEdit->deselect();
            FEdit->insert(*text);
        }
        // True even when the check refused, so the edit cannot insert the refused text itself.
        return true;
    }

    // The edit's own menu, with its Paste routed through the check.
    void ShowMenu(const QPoint& at)
    {
        QPointer<QMenu> menu = FEdit->createStandardContextMenu();
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            // Compares the label with any text after a tab cut off, against the edit's own
            // translated "&Paste".
            if (action->text().section('\t', 0, 0) != pasteText)
                continue;
            // Cuts the action's link to the edit's built-in paste and reconnects it through the
            // check; the QPointer covers the edit being deleted while the menu is open.
            action->disconnect(FEdit);
            QPointer<QLineEdit> edit = FEdit;
            connect(action, &QAction::triggered, this, [this, edit] {
                if (edit && Allowed(QGuiApplication::clipboard()->text()))
                    edit->paste();
            });
        }
        menu->exec(at);
        delete menu;
    }

    QLineEdit* FEdit;
};

} // namespace

void SetPasteCheck(QLineEdit* edit, TPasteCheck check) { TEditGuard::Of(edit)->PasteCheck = std::move(check); }

void SetKeyFilter(QLineEdit* edit, TKeyFilter filter) { TEditGuard::Of(edit)->KeyFilter = std::move(filter); }

bool NumKeyPress(const QKeyEvent& key)
{
    const QString text = key.text();
    // Keys with Ctrl, Alt or Meta, and keys that type no printable character, such as arrows,
    // Backspace and Tab, pass untouched; only printable text is limited to digits and the point.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    if (text.isEmpty() || !text.at(0).isPrint())
        return true;
    const QChar c = text.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

void SetSelectionSource(std::function<QString()> source) { SelectionSource() = std::move(source); }

} // namespace platform
