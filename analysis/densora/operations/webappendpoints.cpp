/*
 * Joins address and path unchanged, so each path brings its leading slash.
 */
#include "operations/webappendpoints.h"

#include "linux/platformpaths.h"

namespace NWebApp {

std::string Url(const char *cszPath) { return PlatformPaths().szWebAppAddress + cszPath; }

} // namespace NWebApp
