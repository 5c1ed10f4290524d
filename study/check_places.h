// The location numbers of the check places: each place where a failure can be
// noticed has a fixed number of its own, shown in the error line.
#pragma once

namespace rangestudy::checkPlace {

// Initial data entry.
inline constexpr int bandAnswerStore = 110;
inline constexpr int bandAcceptanceTest = 111;
inline constexpr int bandAllowanceLookup = 112;
// The twelve numeric answers: numericAnswerStoreBase + the question's order (1 to 12).
inline constexpr int numericAnswerStoreBase = 120;

// Range computation.
inline constexpr int txPowerDbwStore = 210;
inline constexpr int sensitivityDbwStore = 220;
inline constexpr int effectiveHeightStore = 230;
inline constexpr int logRangeStore = 240;
inline constexpr int unroundedRangeStore = 250;
inline constexpr int roundedRangeStore = 260;

// Result screens.
inline constexpr int firstResultLine = 310;
inline constexpr int rerunResultLine = 320;

// Printed report: each print call site and each line that shows a number.
inline constexpr int reportNameLine = 410;
inline constexpr int reportHeading = 420;
inline constexpr int reportBandSentence = 430;
// The twelve value lines: reportValueLineBase + the row (1 to 12).
inline constexpr int reportValueLineBase = 440;
inline constexpr int reportRangeLine = 460;

// Change menu.
// The thirteen menu lines: menuLineBase + the entry number (1 to 13).
inline constexpr int menuLineBase = 500;
inline constexpr int menuBandNameLookup = 514;
inline constexpr int menuChoiceStore = 520;
inline constexpr int menuChoiceTest = 521;
inline constexpr int menuBandAnswerStore = 530;
inline constexpr int menuBandAcceptanceTest = 531;
inline constexpr int menuBandAllowanceLookup = 532;
inline constexpr int menuFrequencyStore = 533;
// Current-value line and new-value store of entries 2 to 13: base + the entry number.
inline constexpr int menuValueLineBase = 540;
inline constexpr int menuNewValueStoreBase = 560;

// Talk-in: the batch's mobile power and base sensitivity cells, the return link's range
// computation (the range computation's places plus 400) and the imbalance.
inline constexpr int mobilePowerStore = 601;
inline constexpr int baseSensitivityStore = 602;
inline constexpr int talkInTxPowerDbwStore = 610;
inline constexpr int talkInSensitivityDbwStore = 620;
inline constexpr int talkInEffectiveHeightStore = 630;
inline constexpr int talkInLogRangeStore = 640;
inline constexpr int talkInUnroundedRangeStore = 650;
inline constexpr int talkInRoundedRangeStore = 660;
inline constexpr int imbalanceStore = 670;

// What it takes to reach a target: the batch's target cell, the margin and the three
// required values.
inline constexpr int targetRangeStore = 701;
inline constexpr int marginStore = 710;
inline constexpr int requiredPowerStore = 720;
inline constexpr int requiredHeightStore = 730;
inline constexpr int requiredSensitivityStore = 740;

}  // namespace rangestudy::checkPlace
