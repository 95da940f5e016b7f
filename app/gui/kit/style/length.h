#pragma once
// A length of the style tables, in logical pixels. It is made only by name (`38_px`, `Px{38}`), never from a bare
// number, so a number cannot slip into a style's first field by its position; once made it reads as the number it
// holds. Whole pixels size widgets; fractional ones place painted geometry.
#include <QMargins>
#include <QtGlobal>

#include <type_traits>

namespace quillo::style {

template <typename Number>
class Length {
public:
    constexpr explicit Length(Number value)
        : m_value(value)
    {}
    // A whole length is also a fractional one; the other way would round, so it is no conversion.
    template <typename Whole>
    requires(std::is_floating_point_v<Number>&& std::is_integral_v<Whole>) constexpr Length(Length<Whole> whole)
        : m_value(Number(whole.value()))
    {}

    constexpr Number value() const { return m_value; }
    constexpr operator Number() const { return m_value; }

private:
    Number m_value;
};

using Px = Length<int>;
using PxF = Length<qreal>;

// Room on each side of a rectangle, in whole lengths.
struct PxMargins {
    Px left;
    Px top;
    Px right;
    Px bottom;

    constexpr QMargins margins() const { return QMargins(left, top, right, bottom); }
};

constexpr Px operator""_px(unsigned long long value)
{
    return Px(int(value));
}

constexpr PxF operator""_px(long double value)
{
    return PxF(qreal(value));
}

} // namespace quillo::style
