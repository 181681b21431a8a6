#pragma once
// OFD template files: the nine fields of the OFD parameters page as a small XML document, kept
// in a shared templates folder.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace wizard {

struct TOFDTemplate {
    QString OFDServer;
    QString OFDPort;
    QString OFDName;
    QString OFDUrl;
    QString INNOFD;
    QString TaxOfficeURL;
    QString ServerKM;
    QString PortKM;
    QString SenderEmail;

    bool operator==(const TOFDTemplate&) const = default;
};

class EXmlError : public std::runtime_error {
public:
    explicit EXmlError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// <data home>/TestZelvik/Mervalo/Templates, created when missing.
QString OFDTemplatesFolder();
// The "*.xml" files directly in folder, by name; the last whose path names the OFD of the
// preferred template comes first.
QStringList ListOFDTemplates(const QString& folder);

// Raises the platform's file error when the file cannot be written.
void SaveOFDTemplate(const QString& path, const TOFDTemplate& fields);
// The most a template file may hold: nine short fields, many times over.
inline constexpr qint64 MaxOFDTemplateBytes = 1024 * 1024;
// Nothing when the document has no "OFDParams" root; a missing element gives an empty field.
// Raises EXmlError for a file that cannot be read, is above MaxOFDTemplateBytes or is not
// well-formed XML.
std::optional<TOFDTemplate> LoadOFDTemplate(const QString& path);

} // namespace wizard
