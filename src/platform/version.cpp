/*
 * Hands out the version string the build defines as VELKARO_VERSION.
 */
#include "platform/version.h"

namespace velkaro {

const char* velkaroVersion()
{
    return VELKARO_VERSION;
}

} // namespace velkaro
