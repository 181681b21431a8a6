/*
 * Reads and writes OFD templates as XML files and lists them in a per-user templates folder. The
 * root element holds one child element per TOFDTemplate field, in the order of the Elements table.
 * SaveOFDTemplate walks Elements and writes each field through WriteField, which switches to
 * base64 of the UTF-16 code units, marked by an attribute, when the text could not pass through
 * XML unchanged. LoadOFDTemplate walks the reader's tokens, tracks element depth, and reads the
 * known second-level elements under the root through ReadField, which undoes that encoding. Both
 * functions report failures by throwing EXmlError with a localized message.
 */
#include "wizard/OFDTemplate.h"

#include "common/FileUtils.h"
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

// A document yields a template only when its top element has this name, and saving writes this
// name.
const QString RootElement = QStringLiteral("OFDParams");
// ListOFDTemplates matches this as a substring of each file path to choose the file listed first.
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
    // Three reader errors get their own wording; custom errors and every other kind fall to the
    // general text.
    switch (error) {
    case QXmlStreamReader::NotWellFormedError:
        return GetRes("нарушена разметка");
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return GetRes("документ оборван");
    case QXmlStreamReader::UnexpectedElementError:
        return GetRes("неожиданный элемент");
    default:
        return GetRes("ошибка чтения");
    }
}

// A field that XML 1.0 cannot carry as text (control characters, U+FFFE, lone surrogates) or that
// a reader would change (CR becomes LF) is written as base64 of its UTF-16 code units.
const QString EncodingAttribute = QStringLiteral("encoding");
// Compared exactly on reading; with any other value, or with no attribute, the element text is
// used as written.
const QString Utf16Base64 = QStringLiteral("utf-16le-base64");

// Walks UTF-16 units: a high surrogate followed by a low one is a valid pair, and both are
// skipped; every other unit must lie in the XML 1.0 character ranges. Example: "a\rb" fails at
// 0x0D, which is why carriage returns get encoded.
bool IsXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = c == 0x09 || c == 0x0A || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return false;
    }
    return true;
}

void WriteField(QXmlStreamWriter& xml, const QString& name, const QString& value)
{
    if (IsXmlText(value)) {
        xml.writeTextElement(name, value);
        return;
    }
    // Each unit is stored low byte first, so "A" (0x0041) becomes the bytes 41 00 and the base64
    // text "QQA=".
    QByteArray units;
    for (const QChar c : value) {
        units.append(char(c.unicode() & 0xFF));
        units.append(char(c.unicode() >> 8));
    }
    xml.writeStartElement(name);
    xml.writeAttribute(EncodingAttribute, Utf16Base64);
    xml.writeCharacters(QString::fromLatin1(units.toBase64()));
    xml.writeEndElement();
}

QString ReadField(QXmlStreamReader& xml)
{
    // The attribute must be read before readElementText, which moves the reader past the element.
    const bool encoded = xml.attributes().value(EncodingAttribute) == Utf16Base64;
    // With IncludeChildElements, nested markup does not stop the read; the text of the child
    // elements is concatenated instead.
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (!encoded)
        return text;
    const QByteArray units = QByteArray::fromBase64(text.toLatin1());
    QString value;
    // A trailing odd byte is dropped, because each unit takes two bytes.
    for (qsizetype i = 0; i + 1 < units.size(); i += 2)
        value.append(QChar(char16_t(quint8(units[i]) | (quint8(units[i + 1]) << 8))));
    return value;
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
        throw EXmlError(GetRes("Не удается создать файл \"%1\": %2").arg(path, file.errorString()));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(RootElement);
    // Every field is written, including empty ones, so a saved file always holds all nine
    // elements.
    for (const auto& [name, field] : Elements)
        WriteField(xml, QLatin1String(name), fields.*field);
    xml.writeEndElement();
    xml.writeEndDocument();
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed save
    // leaves the previous file in place.
    if (!file.commit())
        throw EXmlError(GetRes("Не удается записать файл \"%1\": %2").arg(path, file.errorString()));
}

std::optional<TOFDTemplate> LoadOFDTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(GetRes("Не удается открыть файл \"%1\": %2").arg(path, file.errorString()));
    // An empty result is reported as a file too large for MaxOFDTemplateBytes.
    const auto data = ReadAtMost(file, MaxOFDTemplateBytes);
    if (!data)
        throw EXmlError(FileTooLargeMessage(path, file.size(), MaxOFDTemplateBytes));
    QXmlStreamReader xml(*data);
    std::optional<TOFDTemplate> result;
    // depth counts the open elements. ReadField consumes a field's end tag, so depth is lowered at
    // once to stay in step. Example: in
    // <OFDParams><OFDName>x</OFDName><Extra><OFDPort/></Extra></OFDParams>, OFDName is set, but
    // OFDPort sits at depth 3 and is ignored.
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // A top element with another name leaves result empty, and second-level elements are
            // read only inside an accepted root.
            if (depth == 1 && xml.name() == RootElement) {
                result.emplace();
            } else if (depth == 2 && result) {
                for (const auto& [name, field] : Elements) {
                    if (xml.name() == QLatin1String(name)) {
                        (*result).*field = ReadField(xml);
                        --depth;
                        break;
                    }
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Checked after the loop, so a file that is not well-formed raises even when some fields were
    // already read.
    if (xml.hasError())
        throw EXmlError(GetRes("Файл \"%1\" не является правильным XML: %2 (строка %3, позиция %4)")
                            .arg(path, XmlErrorText(xml.error()))
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber()));
    return result;
}

} // namespace wizard
