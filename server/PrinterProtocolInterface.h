#pragma once
// A device frame protocol: wraps a command in its frame, writes it, reads and checks the answer.
#include <QByteArray>
#include <QtGlobal>
#include <memory>

namespace server {

struct TCommandRec {
    quint16 Code = 0; // first byte of Command
    QByteArray Command; // code and parameters, unframed
    QByteArray Answer; // answer data, unframed
    quint32 Timeout = 0; // ms to wait for the first byte of the answer
    QByteArray TxData; // last frame written
    QByteArray RxData; // answer bytes as received
};

// Whether an answer is this command's: it starts with the command's code (both bytes of an
// FFh command). A late answer to an earlier command is never taken for this one's.
inline bool IsAnswerTo(const TCommandRec& command, const QByteArray& answer)
{
    if (command.Command.isEmpty())
        return true;
    const qsizetype codeSize = quint8(command.Command[0]) == 0xFF && command.Command.size() >= 2 ? 2 : 1;
    return answer.left(codeSize) == command.Command.left(codeSize);
}

class IPrinterProtocol {
public:
    virtual ~IPrinterProtocol() = default;
    // One complete exchange; raises EDriverError.
    virtual void Send(TCommandRec& command) = 0;
    virtual QByteArray Encode(const QByteArray& data) = 0;
    virtual void Sync() = 0;
    virtual void Reset() = 0;
};

using IPrinterProtocolPtr = std::shared_ptr<IPrinterProtocol>;

} // namespace server
