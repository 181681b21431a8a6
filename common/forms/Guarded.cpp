/*
 * Runs action and catches what it throws: an EAbort ends it with no message, and a
 * std::exception's text is shown over parent.
 */
#include "common/forms/Guarded.h"

#include "common/Abort.h"
#include "platform/widgets/Dialogs.h"

#include <QString>

void RunGuarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The message is read from e.what() as UTF-8 text.
        platform::ShowError(parent, QString::fromUtf8(e.what()));
    }
}
