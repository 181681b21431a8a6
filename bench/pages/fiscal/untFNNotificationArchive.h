#pragma once
// The notification archive file, the report on sold marked goods that is handed on outside
// the program. Every byte of it is fixed: a 375-byte header, then one record per notification.
#include "Notifications.h"

#include <QByteArray>
#include <QString>

class TFNNotificationArchive {
public:
    TFNNotificationArchive(const QString& progName, qint32 ffdVersion, const QString& fnSerial, const QString& rnm);

    // Raises "Notification N: Invalid CRC" when bytes 3-4 of the data are not its checksum,
    // and refuses data too long for the record's 2-byte length.
    void Add(qint32 number, const QByteArray& data);
    // Raises "Нет ни одного уведомления" without any notification. The file appears only
    // complete: it is written beside its place and renamed into it.
    void SaveToFile(const QString& fileName) const;

    const TNotifications& Notifications() const { return FNotifications; }

private:
    QByteArray FileBytes() const;

    QString FProgName;
    QByteArray FRNM;
    QByteArray FFNSerial;
    qint32 FFFDVersion;
    TNotifications FNotifications;
};
