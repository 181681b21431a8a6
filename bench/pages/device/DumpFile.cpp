/*
 * Asks for a target through the platform save dialog, with an overwrite prompt, and writes the
 * image whole.
 */
#include "bench/pages/device/DumpFile.h"

#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <stdexcept>

namespace bench {

bool SaveDumpFile(QWidget* parent, const QByteArray& image)
{
    platform::TFileDialogParams params;
    params.Filter = QStringLiteral("Все файлы(*.*)|*.*");
    params.OverwritePrompt = true;
    const auto name = platform::Dialogs::Current().SaveFile(parent, params);
    if (!name)
        return false;
    QFile file(*name);
    // A failed open or a write shorter than the image throws with the file's own error text;
    // cancelling returns false before any file is touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        throw std::runtime_error(file.errorString().toStdString());
    return true;
}

} // namespace bench
