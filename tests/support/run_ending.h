// "This call ends the run with error N at place P": a check for the calls that end a run by
// throwing (RunEnded, or the Printer's Fault), in place of a try, a FAIL and a catch.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "console/run_failures.h"

namespace rangestudy::testing {

// The ending the call threw, or none when it returned.
template <typename Ending = RunEnded, typename Call>
std::optional<Ending> endingOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Ending& ending) {
    return ending;
  }
  return std::nullopt;
}

// The call ended by throwing an Ending with that error number and place.
template <typename Ending = RunEnded, typename Call>
::testing::AssertionResult endsTheRun(Call&& call, int errorNumber, int location) {
  const std::optional<Ending> ending = endingOf<Ending>(std::forward<Call>(call));
  if (!ending) return ::testing::AssertionFailure() << "the call returned: the run did not end";
  if (ending->errorNumber == errorNumber && ending->location == location)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the run ended with error " << ending->errorNumber << " at " << ending->location
         << ", not error " << errorNumber << " at " << location;
}

}  // namespace rangestudy::testing
