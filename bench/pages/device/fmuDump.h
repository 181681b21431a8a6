#pragma once
// The hex view of a memory dump, with saving and the comparison with a reference firmware file.
#include "common/forms/BaseForm.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

class QTableWidget;

namespace bench {

struct TDeviceRec {
    int Code = 0;
    QString Description;
};

// The grid's rows: the offset as six hex digits, then up to 16 bytes as hex pairs; at least one row.
QVector<QStringList> DumpGridRows(const QByteArray& image);

class TfmDump : public TBaseForm {
    Q_OBJECT
public:
    TfmDump(QWidget* owner, const QByteArray& image, const TDeviceRec& device);

    void UpdatePage();
    void btnSaveClick();
    void btnCompareClick();

private:
    QByteArray FImage;
    TDeviceRec FDevice;
    QTableWidget* Grid;
};

void ShowDumpDlg(QWidget* owner, const QByteArray& image, const TDeviceRec& device);

} // namespace bench
