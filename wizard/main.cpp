#include "wizard/fmuMain.h"
#include "wizard/fmuReasonCodes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Mervalo"));
    wizard::TfmMain mainForm;
    wizard::TfmReasonCodes reasonCodes;
    mainForm.show();
    return app.exec();
}
