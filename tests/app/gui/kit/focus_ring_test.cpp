// Where a focus ring runs on the shape it marks.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/strokes.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(FocusRing, RunsHalfItsWidthInsideTheShapeItMarks)
{
    const qreal half = style::Stroke::focusRing / 2;
    for (const QRectF& shape : {QRectF(0, 0, 36, 20), QRectF(3.5, 5, 120, 42)}) {
        const QRectF ring = shape.adjusted(half, half, -half, -half);
        EXPECT_EQ(focusRingRect(shape), ring);
        EXPECT_EQ(focusRingPath(shape, 10), preparedRoundedRect(ring, 10 - half));
        EXPECT_EQ(capsuleFocusRingPath(shape), preparedCapsule(ring));
        // The stroke's outer edge lies on the shape's edge, so none of it spills past the shape.
        EXPECT_EQ(ring.adjusted(-half, -half, half, half), shape);
    }
}

} // namespace
} // namespace quillo
