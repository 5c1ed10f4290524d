// The exit statuses of the program besides those of the run itself: the run exits with 0,
// or with the number of the error that ended it (5, 6, 24, 27, 57).
#pragma once

namespace rangestudy {

// An argument the program does not take (EX_USAGE of sysexits.h).
inline constexpr int usageErrorStatus = 64;
// The start-up refusal: the working memory could not be obtained (EX_OSERR).
inline constexpr int startupRefusalStatus = 71;
// The text asked for (--help, --version), or the dialogue's screen, could not be written
// (EX_IOERR).
inline constexpr int outputFailedStatus = 74;

}  // namespace rangestudy
