/*
 * Fills a combo box with reasons from ReasonCodes.h and reads the chosen reason back from the
 * item's data, not its index.
 */
#include "common/forms/ReasonCodeList.h"

#include "common/ReasonCodes.h"

#include <QComboBox>

void AddReasonCodeItems(QComboBox* list, int firstCode, TReasonCaption caption)
{
    // Runs from firstCode to LastReasonCode inclusive, so a firstCode above LastReasonCode adds
    // nothing.
    for (int code = firstCode; code <= LastReasonCode; ++code) {
        const QString name = ReasonCodeName(code);
        list->addItem(
            caption == TReasonCaption::NumberedName ? QStringLiteral("%1. %2").arg(code).arg(name) : name, code);
    }
}

int ChosenReasonCode(const QComboBox* list) { return list->currentData().toInt(); }
