// Labels under the map's markers never overlap: where two would, the one of higher rank is drawn, and between
// equal ranks the earlier one. Two markers on one another never both say the same: the label of higher rank says it.
#include "app/gui/map/map_annotation.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

struct OverlapCase {
    const char* name;
    QList<LabelPlace> labels;
    QList<bool> shown;
};

class LabelOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(LabelOverlap, HigherRankWins)
{
    const OverlapCase& row = GetParam();
    EXPECT_EQ(shownLabels(row.labels), row.shown);
}

const QRectF kLive(0, 20, 80, 15);
const QRectF kStopOnLive(0, 29, 60, 15); // 9 below: the halo would cut the live title's descenders
const QRectF kApart(200, 20, 80, 15);
// A live marker's box, a pin standing on it with its label above the live one's, and a pin's box well apart.
const QRectF kLiveMarker(12, -28, 56, 56);
const QRectF kPinOnLive(27, -31, 26, 33);
const QRectF kPinApart(400, -31, 26, 33);
const QRectF kPinLabel(0, 2, 80, 15);

LabelPlace label(QRectF rect, int rank, const char* text = "", QRectF marker = QRectF())
{
    return LabelPlace{rect, rank, QString::fromUtf8(text), marker};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelOverlap,
    ::testing::Values(
        OverlapCase{"LiveOverStopListedFirst", {label(kStopOnLive, 0, "Stop"), label(kLive, 2, "Live")}, {false, true}},
        OverlapCase{"PinOverStop", {label(kStopOnLive, 0, "Stop"), label(kLive, 1, "Pin")}, {false, true}},
        OverlapCase{"LiveOverPin", {label(kLive, 2, "Live"), label(kStopOnLive, 1, "Pin")}, {true, false}},
        OverlapCase{"ApartBothShow", {label(kLive, 0, "One"), label(kApart, 2, "Two")}, {true, true}},
        // Stops piled up when zoomed out: the first keeps its title, the one clear of it too.
        OverlapCase{"EqualRanksEarlierWins",
                    {label(kLive, 0, "A"), label(kStopOnLive, 0, "B"), label(kApart, 0, "C"),
                     label(kApart.translated(10, 0), 0, "D")},
                    {true, false, true, false}},
        // A left-out label takes no room: the third only overlaps the second, which the first hides.
        OverlapCase{"HiddenTakesNoRoom",
                    {label(kLive, 2, "A"), label(kStopOnLive, 1, "B"), label(kStopOnLive.translated(0, 12), 0, "C")},
                    {true, false, true}},
        OverlapCase{"NoTitleTakesNoRoom", {label(QRectF(), 2), label(kLive, 0, "Live")}, {false, true}},
        // The pin on the live marker, both named after the same place: the title is said once, under the live
        // marker, though the two labels stand clear of each other.
        OverlapCase{
            "SameTitleOnTheSameSpotOnce",
            {label(kLive.translated(0, 24), 2, "GPX Start", kLiveMarker), label(kPinLabel, 1, "GPX Start", kPinOnLive)},
            {true, false}},
        OverlapCase{"OtherTitlesOnTheSameSpotBoth",
                    {label(kLive.translated(0, 24), 2, "GPX Start", kLiveMarker),
                     label(kPinLabel, 1, "Eiffel Tower", kPinOnLive)},
                    {true, true}},
        OverlapCase{"SameTitleApartBoth",
                    {label(kLive.translated(0, 24), 2, "GPX Start", kLiveMarker),
                     label(kPinLabel.translated(373, 0), 1, "GPX Start", kPinApart)},
                    {true, true}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

} // namespace
} // namespace quillo
