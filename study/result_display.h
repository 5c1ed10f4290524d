// The two result screens: the first after the initial entry, the other after a change.
#pragma once

#include "study/study_parameters.h"
#include "study/study_services.h"

namespace rangestudy {

// Two empty lines, the beep, the predicted range line, three empty lines; starts on the
// screen the initial entry left cleared.
void showFirstResult(const StudyParameters& parameters, StudyServices& services);

// A cleared screen, the beep, the computed range line, two empty lines.
void showRerunResult(const StudyParameters& parameters, StudyServices& services);

}  // namespace rangestudy
