// The version constants.
#include "core/Version.h"

const char g_szVersion[] = "1.0.8";
const char g_c4thVersionNumber = ' ';
