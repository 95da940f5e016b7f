// Which identifiers and dates state.json may hold: every form the reader takes, and the near misses it refuses.
#include "app/core/model/json_fields.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Builds the expected instant with a UTC time spec, the spec the date test also demands of every
// parsed value.
QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

// readUuid takes only the bare 36-character hyphenated form, with hex letters in any mix of case.
// Braces, missing or moved hyphens, wrong group lengths, non-hex letters, surrounding whitespace
// and digits outside ASCII all give nullopt.
TEST(JsonFieldForms, Identifiers)
{
    // The writer's upper-case text, lower case and mixed case must all read to this one id.
    const QUuid sample(QStringLiteral("123e4567-e89b-12d3-a456-426614174000"));
    const struct {
        QString text;
        // nullopt marks text the reader must refuse.
        std::optional<QUuid> id;
    } cases[] = {
        {QStringLiteral("123E4567-E89B-12D3-A456-426614174000"), sample}, // as the writer writes it
        {QStringLiteral("123e4567-e89b-12d3-a456-426614174000"), sample},
        {QStringLiteral("123e4567-E89B-12d3-A456-426614174000"), sample},
        {QStringLiteral("00000000-0000-0000-0000-000000000000"), QUuid()},
        {QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"),
         QUuid(0xffffffff, 0xffff, 0xffff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff)},
        {QStringLiteral("abcdef09-ABCD-EF90-a1B2-c3D4e5F6a7B8"),
         QUuid(0xabcdef09, 0xabcd, 0xef90, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0xa7, 0xb8)},
        {QStringLiteral("{123E4567-E89B-12D3-A456-426614174000}"), std::nullopt},
        {QStringLiteral("123E4567E89B12D3A456426614174000"), std::nullopt},
        {QStringLiteral("123E4567-E89B-12D3-A456-42661417400"), std::nullopt},
        {QStringLiteral("123E4567-E89B-12D3-A456-4266141740000"), std::nullopt},
        {QStringLiteral("123E4567-E89B-12D3-A4564-26614174000"), std::nullopt},
        {QStringLiteral("123E456-7E89B-12D3-A456-426614174000"), std::nullopt},
        {QStringLiteral("123E4567_E89B-12D3-A456-426614174000"), std::nullopt},
        {QStringLiteral("123G4567-E89B-12D3-A456-426614174000"), std::nullopt},
        {QStringLiteral("123E4567-E89B-12D3-A456-42661417400g"), std::nullopt},
        {QStringLiteral(" 123E4567-E89B-12D3-A456-426614174000"), std::nullopt},
        {QStringLiteral("123E4567-E89B-12D3-A456-426614174000\n"), std::nullopt},
        {QStringLiteral("\uFF11\uFF12\uFF13E4567-E89B-12D3-A456-426614174000"), std::nullopt}, // full-width digits
        {QStringLiteral("123E4567-E89B-12D3-A456-42661417400\u0660"), std::nullopt},           // an Arabic-Indic 0
        {QStringLiteral("not-a-uuid"), std::nullopt},
        {QString(), std::nullopt},
    };
    // Each text is wrapped as a JSON string, and the failure message prints the text so the
    // failing case is named.
    for (const auto& c : cases) {
        EXPECT_EQ(JsonFields::readUuid(QJsonValue(c.text)), c.id) << c.text.toStdString();
    }
    // A value that is not a JSON string is refused whatever it holds: undefined, null, a number, a
    // bool, or even an array holding a valid id.
    for (const QJsonValue& other : {QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue(12), QJsonValue(true),
                                    QJsonValue(QJsonArray{sample.toString(QUuid::WithoutBraces)})}) {
        EXPECT_FALSE(JsonFields::readUuid(other));
    }
    // Whatever uuidText writes must read back to the same id.
    EXPECT_EQ(JsonFields::readUuid(QJsonValue(JsonFields::uuidText(sample))), sample);
}

// Only YYYY-MM-DDTHH:MM:SS followed by an upper-case Z or a ±HH:MM offset is taken, and the result
// is shifted to UTC. For example, 14:30:00+02:00 becomes 12:30:00Z, and 10:00:00-02:30 becomes
// 12:30:00Z as well.
TEST(JsonFieldForms, Dates)
{
    const struct {
        // char16_t literals let the cases hold non-Latin-1 digits directly.
        const char16_t* text;
        // Shifts may cross day and year bounds: +23:59 at 00:30 on 1 May gives 00:31 on 30 April,
        // and -01:00 at 23:30 on 31 December 9999 gives year 10000, which is read here. Refused:
        // year 0000, impossible days, hour 24, minute or second 60, offsets of 24 hours or 60
        // minutes, no offset, any fraction even .000, lower-case t or z, compact or hour-only
        // offsets, and non-ASCII digits.
        std::optional<QDateTime> instant;
    } cases[] = {
        {u"2024-05-01T12:30:00Z", utc(2024, 5, 1, 12, 30, 0)},
        {u"2024-05-01T14:30:00+02:00", utc(2024, 5, 1, 12, 30, 0)},
        {u"2024-05-01T10:00:00-02:30", utc(2024, 5, 1, 12, 30, 0)},
        {u"2024-05-01T12:30:00+00:00", utc(2024, 5, 1, 12, 30, 0)},
        {u"2024-05-01T12:30:00-00:00", utc(2024, 5, 1, 12, 30, 0)},
        {u"2024-05-01T00:30:00+23:59", utc(2024, 4, 30, 0, 31, 0)},
        {u"2024-12-31T23:30:00-01:00", utc(2025, 1, 1, 0, 30, 0)},
        {u"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        {u"2024-05-01T23:59:59Z", utc(2024, 5, 1, 23, 59, 59)},
        {u"0001-01-01T00:00:00Z", utc(1, 1, 1, 0, 0, 0)},
        {u"9999-12-31T23:59:59Z", utc(9999, 12, 31, 23, 59, 59)},
        {u"9999-12-31T23:30:00-01:00", utc(10000, 1, 1, 0, 30, 0)},
        {u"0000-01-01T00:00:00Z", std::nullopt},
        {u"2023-02-29T00:00:00Z", std::nullopt},
        {u"2024-04-31T00:00:00Z", std::nullopt},
        {u"2024-00-01T00:00:00Z", std::nullopt},
        {u"2024-13-01T00:00:00Z", std::nullopt},
        {u"2024-05-00T00:00:00Z", std::nullopt},
        {u"2024-05-32T00:00:00Z", std::nullopt},
        {u"2024-05-01T24:00:00Z", std::nullopt},
        {u"2024-05-01T12:60:00Z", std::nullopt},
        {u"2024-05-01T12:30:60Z", std::nullopt},
        {u"2024-05-01T12:30:00+24:00", std::nullopt},
        {u"2024-05-01T12:30:00+02:60", std::nullopt},
        {u"2024-05-01T12:30:00+99:99", std::nullopt},
        {u"2024-05-01T12:30:00", std::nullopt},
        {u"2024-05-01T12:30:00.5Z", std::nullopt},
        {u"2024-05-01T12:30:00.000Z", std::nullopt},
        {u"2024-05-01T12:30Z", std::nullopt},
        {u"2024-05-01T12:30:00z", std::nullopt},
        {u"2024-05-01t12:30:00Z", std::nullopt},
        {u"2024-05-01 12:30:00Z", std::nullopt},
        {u"2024-05-01T12:30:00ZZ", std::nullopt},
        {u"2024-05-01T12:30:00+0200", std::nullopt},
        {u"2024-05-01T12:30:00+02", std::nullopt},
        {u"2024-05-01T12:30:00+02:00Z", std::nullopt},
        {u"2024-05-01T12:30:00 +02:00", std::nullopt},
        {u"2024-05-01T12:30:00*02:00", std::nullopt},
        {u"2024-5-01T12:30:00Z", std::nullopt},
        {u"02024-05-01T12:30:00Z", std::nullopt},
        {u"-2024-05-01T12:30:00Z", std::nullopt},
        {u"+2024-05-01T12:30:00Z", std::nullopt},
        {u"2024/05/01T12:30:00Z", std::nullopt},
        {u"2024-05-01T12.30.00Z", std::nullopt},
        {u" 2024-05-01T12:30:00Z", std::nullopt},
        {u"2024-05-01T12:30:00Z ", std::nullopt},
        {u"2024-05-01T12:30:00Z\n", std::nullopt},
        {u"x2024-05-01T12:30:00Z", std::nullopt},
        {u"2024-05-01", std::nullopt},
        {u"\uFF12024-05-01T12:30:00Z", std::nullopt}, // a full-width 2
        {u"2024-05-01T12:30:0\u0660Z", std::nullopt}, // an Arabic-Indic 0
        {u"2024-05-01T12:30:00+0\u0662:00", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // readDate is checked below with the same text, so both entry points apply the same rules.
        const auto parsed = JsonFields::parseDate(text);
        EXPECT_EQ(parsed, c.instant) << text.toStdString();
        if (parsed) {
            // QDateTime equality compares instants, so the UTC spec is checked separately.
            EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << text.toStdString();
        }
        EXPECT_EQ(JsonFields::readDate(QJsonValue(text)), c.instant) << text.toStdString();
    }
    // A date stored as a number or any other non-string is refused.
    for (const QJsonValue& other :
         {QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue(1714566600), QJsonValue(true)}) {
        EXPECT_FALSE(JsonFields::readDate(other));
    }
    // Whole seconds only, so the text writeDate produces parses back to exactly this value.
    const QDateTime written = utc(2024, 5, 1, 12, 30, 15);
    EXPECT_EQ(JsonFields::parseDate(*JsonFields::writeDate(written)), written);
}
