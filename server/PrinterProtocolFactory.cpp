/*
 * Builds a frame protocol object over a serial port. Each concrete factory moves the port into its
 * own protocol type along with the connection parameters, and ProtocolFactory picks one of two
 * factory instances by protocol type.
 */
#include "server/PrinterProtocolFactory.h"
#include "server/PrinterProtocol.h"
#include "server/PrinterProtocol2.h"

namespace server {

IPrinterProtocolPtr TPrinterProtocolStdFactory::Instance(ISerialPortPtr port, TConnectionParams& params) const
{
    return std::make_shared<TPrinterProtocol>(std::move(port), params);
}

IPrinterProtocolPtr TPrinterProtocol2Factory::Instance(ISerialPortPtr port, TConnectionParams& params) const
{
    return std::make_shared<TPrinterProtocol2>(std::move(port), params);
}

const TPrinterProtocolFactory& ProtocolFactory(quint32 protocolType)
{
    // Function-local statics are built once, on first call, and live until exit, so the reference
    // returned stays valid for the whole run.
    static const TPrinterProtocolStdFactory protocol0;
    static const TPrinterProtocol2Factory protocol1;
    if (protocolType == 1)
        return protocol1;
    return protocol0;
}

} // namespace server
