#include "study/range_study_driver.h"

namespace rangestudy {

int runRangeStudyProgram(const char*) { return 0; }

}  // namespace rangestudy
