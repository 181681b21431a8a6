#pragma once
// Names of fiscal storage documents and texts of fiscal storage error codes.
#include <QString>

namespace bench {

// Document type code as a document search reports it (DocumentType after FNFindDocument).
QString FNFindDocumentTypeToStr(int code);
// Open document as the fiscal storage status byte reports it (FNCurrentDocument after FNGetStatus).
QString FNStatusDocumentTypeToStr(int code);
// Fiscal storage error code; the texts are not translated.
QString GetFNErrorDescription(int code);

} // namespace bench
