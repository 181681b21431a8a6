/*
 * An abstract factory whose const Instance makes a shared protocol from a port and connection
 * parameters. The two concrete factories differ only in the protocol type they build, and callers
 * reach them through ProtocolFactory.
 */
#pragma once
// Chooses a port's frame protocol by its protocol type: 1 is protocol 1, anything else 0.
#include "server/ConnectionParams.h"
#include "server/PrinterProtocolInterface.h"
#include "server/SerialPort.h"

namespace server {

class TPrinterProtocolFactory {
public:
    virtual ~TPrinterProtocolFactory() = default;
    // The port arrives by value and is moved into the new protocol. The params are passed on by
    // reference.
    virtual IPrinterProtocolPtr Instance(ISerialPortPtr port, TConnectionParams& params) const = 0;
};

class TPrinterProtocolStdFactory : public TPrinterProtocolFactory {
public:
    IPrinterProtocolPtr Instance(ISerialPortPtr port, TConnectionParams& params) const override;
};

class TPrinterProtocol2Factory : public TPrinterProtocolFactory {
public:
    IPrinterProtocolPtr Instance(ISerialPortPtr port, TConnectionParams& params) const override;
};

const TPrinterProtocolFactory& ProtocolFactory(quint32 protocolType);

} // namespace server
