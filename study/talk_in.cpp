/*
 * Works out the return link by running the study's own range computation on a copy that has the
 * mobile's power and the base's sensitivity. The two links are then compared twice, by rounded
 * range for the direction and by unrounded logarithm for the decibels.
 */
#include "study/talk_in.h"

#include "console/extended_precision.h"
#include "study/check_places.h"
#include "study/range_computation.h"
#include "study/study_constants.h"

namespace rangestudy {

namespace {

const RangeCheckPlaces talkInPlaces{
    checkPlace::talkInTxPowerDbwStore,      checkPlace::talkInSensitivityDbwStore,
    checkPlace::talkInEffectiveHeightStore, checkPlace::talkInLogRangeStore,
    checkPlace::talkInUnroundedRangeStore,  checkPlace::talkInRoundedRangeStore};

LimitingDirection limitingDirectionOf(float talkOutMiles, float talkInMiles) {
  if (talkOutMiles < talkInMiles) return LimitingDirection::talkOut;
  if (talkInMiles < talkOutMiles) return LimitingDirection::talkIn;
  return LimitingDirection::balanced;
}

}  // namespace

std::string_view limitingDirectionName(LimitingDirection direction) {
  switch (direction) {
    case LimitingDirection::talkOut:
      return "talk-out";
    case LimitingDirection::talkIn:
      return "talk-in";
    case LimitingDirection::balanced:
      break;
  }
  return "balanced";
}

void deriveTalkIn(const StudyParameters& study, float mobileTxPowerWatts,
                  float baseSinadSensitivityUv, TalkIn& talkIn, RunFailures& failures) {
  StudyParameters& link = talkIn.returnLink;
  link = study;
  // Otherwise a failure partway through would leave the study's own levels and range standing in
  // the return link.
  clearDerivedFields(link);
  link.txPowerWatts = mobileTxPowerWatts;
  link.sinadSensitivityUv = baseSinadSensitivityUv;
  recomputeRange(link, failures, talkInPlaces);

  // Ranges that round to the same tenth count as balanced, even where imbalanceDb is not zero.
  talkIn.limitingDirection = limitingDirectionOf(study.rangeMiles, link.rangeMiles);
  // Logarithms of 1.5 out and 1.4 in give 4 dB.
  Extended imbalance = widen(study.logRangeMiles) - widen(link.logRangeMiles);
  imbalance = imbalance * dbPerTenfoldDistance;
  storeChecked(talkIn.imbalanceDb, imbalance, failures, checkPlace::imbalanceStore);
}

}  // namespace rangestudy
