// The exit statuses of the program besides those of the dialogue itself, which exits with
// 0 or with the number of the error that ended it (5, 6, 24, 27, 57). The numbers are
// those of sysexits.h.
#pragma once

namespace rangestudy {

// A batch whose every row computed.
inline constexpr int succeededStatus = 0;
// An argument the program does not take, or an option without its value (EX_USAGE).
inline constexpr int usageErrorStatus = 64;
// A batch whose header is wrong or one of whose rows failed (EX_DATAERR).
inline constexpr int dataErrorStatus = 65;
// The batch's file cannot be opened (EX_NOINPUT).
inline constexpr int noInputStatus = 66;
// The map file of --map cannot be created (EX_CANTCREAT).
inline constexpr int cannotCreateStatus = 73;
// The start-up refusal: the working memory could not be obtained (EX_OSERR).
inline constexpr int startupRefusalStatus = 71;
// Reading the input or writing the output failed: a batch's, the dialogue's screen, or
// the text of --help and --version (EX_IOERR).
inline constexpr int ioErrorStatus = 74;

}  // namespace rangestudy
