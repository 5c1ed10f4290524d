// Built only by the layering test, with the flags of the study's own files: the include
// below must stop the build.
#include "platform/posix_terminal.h"
