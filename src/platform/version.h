#pragma once

// The program's version, the build's project version.

namespace velkaro {

const char* velkaroVersion();

} // namespace velkaro
