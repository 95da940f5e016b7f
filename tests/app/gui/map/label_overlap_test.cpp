// Labels under the map's markers never overlap: where two would, the one of higher rank is drawn, and between
// equal ranks the earlier one.
#include "app/gui/map/map_annotation.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

struct OverlapCase {
    const char* name;
    QList<QRectF> labels;
    QList<int> ranks;
    QList<bool> shown;
};

class LabelOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(LabelOverlap, HigherRankWins)
{
    const OverlapCase& row = GetParam();
    EXPECT_EQ(shownLabels(row.labels, row.ranks), row.shown);
}

const QRectF kLive(0, 20, 80, 15);
const QRectF kStopOnLive(0, 29, 60, 15); // 9 below: the halo would cut the live title's descenders
const QRectF kApart(200, 20, 80, 15);

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelOverlap,
    ::testing::Values(OverlapCase{"LiveOverStopListedFirst", {kStopOnLive, kLive}, {0, 2}, {false, true}},
                      OverlapCase{"PinOverStop", {kStopOnLive, kLive}, {0, 1}, {false, true}},
                      OverlapCase{"LiveOverPin", {kLive, kStopOnLive}, {2, 1}, {true, false}},
                      OverlapCase{"ApartBothShow", {kLive, kApart}, {0, 2}, {true, true}},
                      // Stops piled up when zoomed out: the first keeps its title, the one clear of it too.
                      OverlapCase{"EqualRanksEarlierWins",
                                  {kLive, kStopOnLive, kApart, kApart.translated(10, 0)},
                                  {0, 0, 0, 0},
                                  {true, false, true, false}},
                      // A left-out label takes no room: the third only overlaps the second, which the first hides.
                      OverlapCase{"HiddenTakesNoRoom",
                                  {kLive, kStopOnLive, kStopOnLive.translated(0, 12)},
                                  {2, 1, 0},
                                  {true, false, true}},
                      OverlapCase{"NoTitleTakesNoRoom", {QRectF(), kLive}, {2, 0}, {false, true}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

} // namespace
} // namespace quillo
