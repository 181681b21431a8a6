#include "wizard/OFDTemplate.h"

#include "common/LangUtils.h"
#include "platform/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>
#include <utility>

namespace wizard {

namespace {

const QString RootElement = QStringLiteral("OFDParams");
const QString PreferredOFD = QStringLiteral("Zorten (ОФД-Z)");

// Element names in file order with the field each holds.
const std::array<std::pair<const char*, QString TOFDTemplate::*>, 9> Elements{{
    {"OFDServer", &TOFDTemplate::OFDServer},
    {"OFDPort", &TOFDTemplate::OFDPort},
    {"OFDName", &TOFDTemplate::OFDName},
    {"OFDUrl", &TOFDTemplate::OFDUrl},
    {"INNOFD", &TOFDTemplate::INNOFD},
    {"TaxOfficeURL", &TOFDTemplate::TaxOfficeURL},
    {"ServerKM", &TOFDTemplate::ServerKM},
    {"PortKM", &TOFDTemplate::PortKM},
    {"SenderEmail", &TOFDTemplate::SenderEmail},
}};

// The reader's own texts are English; the user reads the kind of fault in the interface's language.
QString XmlErrorText(QXmlStreamReader::Error error)
{
    switch (error) {
    case QXmlStreamReader::NotWellFormedError: return GetRes("нарушена разметка");
    case QXmlStreamReader::PrematureEndOfDocumentError: return GetRes("документ оборван");
    case QXmlStreamReader::UnexpectedElementError: return GetRes("неожиданный элемент");
    default: return GetRes("ошибка чтения");
    }
}

} // namespace

QString OFDTemplatesFolder()
{
    const QString folder = QDir(platform::DataHome()).filePath(QStringLiteral("TestZelvik/Mervalo/Templates"));
    QDir().mkpath(folder);
    return folder;
}

QStringList ListOFDTemplates(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (files[i].contains(PreferredOFD)) {
            files.move(i, 0);
            break;
        }
    }
    return files;
}

void SaveOFDTemplate(const QString& path, const TOFDTemplate& fields)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(path, file.errorString()));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(RootElement);
    for (const auto& [name, field] : Elements)
        xml.writeTextElement(QLatin1String(name), fields.*field);
    xml.writeEndElement();
    xml.writeEndDocument();
    if (!file.commit())
        throw EXmlError(QStringLiteral("Не удается записать файл \"%1\": %2").arg(path, file.errorString()));
}

std::optional<TOFDTemplate> LoadOFDTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, file.errorString()));
    QXmlStreamReader xml(&file);
    std::optional<TOFDTemplate> result;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && xml.name() == RootElement) {
                result.emplace();
            } else if (depth == 2 && result) {
                for (const auto& [name, field] : Elements) {
                    if (xml.name() == QLatin1String(name)) {
                        (*result).*field = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        --depth;
                        break;
                    }
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError())
        throw EXmlError(GetRes("Файл \"%1\" не является правильным XML: %2 (строка %3, позиция %4)")
                            .arg(path, XmlErrorText(xml.error()))
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber()));
    return result;
}

} // namespace wizard
