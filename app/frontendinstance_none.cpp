// Where Qt has no local sockets, every start is a front end of its own.
#include "app/frontendinstance.h"

OtherFrontEnd handOverToRunning(const QString & /*name*/, const HandOver & /*handOver*/,
                                int /*timeoutMs*/)
{
    return OtherFrontEnd::None;
}

FrontEndServer::FrontEndServer(QObject *parent)
    : QObject(parent)
{
}

bool FrontEndServer::listen(const QString & /*name*/)
{
    return true;
}

void FrontEndServer::takeConnection() {}

std::optional<int> becomeTheFrontEnd(FrontEndServer & /*server*/, const QString & /*programDir*/,
                                     const HandOver & /*handOver*/)
{
    return std::nullopt;
}
