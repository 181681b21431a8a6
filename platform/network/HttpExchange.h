#pragma once
// One HTTP/1.1 exchange on a connection of its own, read a buffer at a time: the status line and
// header fields are counted as they come, as the body is, so that a peer that sends without end
// is stopped at a limit, which the failure names.
#include "platform/Network.h"

namespace platform::network {

// Waits in a local event loop; fails as IHttpClient::Exchange does.
THttpAnswer ExchangeOnce(const THttpRequest& request);

} // namespace platform::network
