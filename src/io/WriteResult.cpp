#include "io/WriteResult.h"

#include <cstring>

WriteResult WriteResult::failed(int systemError)
{
    // An error number of 0 would read "Success": a caller that lost errno still reports failure.
    const QString reason = QString::fromLocal8Bit(std::strerror(systemError != 0 ? systemError : EIO));
    return WriteResult(reason);
}
