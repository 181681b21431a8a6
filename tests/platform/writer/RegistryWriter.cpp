// A second program writing into the settings store: registry_writer <key> <prefix> <count>
// writes the integers <prefix>0 .. <prefix><count-1>, opening and closing the key for each, so
// that every value is saved on its own while another program does the same.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        platform::TRegistry reg;
        if (!reg.OpenKey(args[1], true))
            return 1;
        reg.WriteInteger(args[2] + QString::number(i), i);
    }
    return 0;
}
