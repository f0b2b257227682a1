/*
 * Picks the default byte pipe, TCP or serial; the caller owns the returned object.
 */
#include "OperationContext.h"

#include "SerialTransport.h"
#include "TcpTransport.h"

std::unique_ptr<Transport> OperationContext::createTransport(bool lan) {
    if (lan) {
        return std::make_unique<TcpTransport>();
    }
    return std::make_unique<SerialTransport>();
}
