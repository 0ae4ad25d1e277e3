#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/runtime/system.h"

using namespace rt;

namespace {

TEST(Dates, TextToDate) {
    struct Case {
        const char* text;
        const char* want;
        bool is_date;
    } cases[] = {
        {"2026-12-14", "2026-12-14", true},
        {"2026/12/14", "2026-12-14", true},
        {"0001-01-01", "0001-01-01", true},  // the calendar's ends
        {"9999-12-31", "9999-12-31", true},
        {"0999-12-31", "0999-12-31", true},
        {"3001-01-01", "3001-01-01", true},
        {"0000-12-31", "1900-01-01", false},  // no year 0
        {"10000-01-01", "1900-01-01", false},
        {"99-01-01", "1900-01-01", false},  // four-digit years only
        {" 2026-12-14 ", "2026-12-14", true},
        {"2024-2-29", "2024-02-29", true},
        {"2023-02-29", "1900-01-01", false},
        {"2026-12-14 08:30:00", "2026-12-14", false},
        {"2026-13-01", "1900-01-01", false},
        {"2026-12-14x", "1900-01-01", false},
        {"14/12/2026", "1900-01-01", false},
        {"", "1900-01-01", false},
        {"2026-12/14", "1900-01-01", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringOf(DateOf(c.text)), String(c.want)) << c.text;
        EXPECT_EQ(IsDate(c.text), c.is_date) << c.text;
    }
    EXPECT_TRUE(DateOf(String::null()).is_null());
    EXPECT_TRUE(DateOf(Integer(2026), Integer::null(), Integer(1)).is_null());
    EXPECT_EQ(DateOf(Integer(2026), Integer(2), Integer(30)), Date(1900, 1, 1));
}

TEST(Dates, TimesAndDateTimes) {
    EXPECT_EQ(StringOf(TimeOf("8:05")), String("08:05:00"));
    EXPECT_EQ(StringOf(TimeOf("23:59:59")), String("23:59:59"));
    EXPECT_EQ(StringOf(TimeOf("24:00:00")), String("00:00:00"));
    EXPECT_EQ(StringOf(TimeOf("ab")), String("00:00:00"));
    EXPECT_EQ(TimeOf("12:00:00.25").microsecond(), 250000);
    DateTime dt = DateTimeOf("2026/12/14 13:45:07");
    EXPECT_EQ(StringOf(dt), String("2026-12-14 13:45:07"));
    EXPECT_EQ(StringOf(dt, "yyyy/mm/dd hh:mm"), String("2026/12/14 13:45"));
    EXPECT_EQ(StringOf(dt.date(), "yy年m月d日"), String("26年12月14日"));
    EXPECT_EQ(StringOf(dt.time(), "h:mm:ss"), String("13:45:07"));
    // A double-byte character whose second byte is a part letter (乨 81 64
    // 'd', 乵 81 6D 'm', 亂 81 79 'y', 丼 81 53 'S') is copied whole and is
    // no part: not a day that makes a time's format one of a date (m stays
    // minutes), not seconds after which m would be minutes.
    EXPECT_EQ(StringOf(dt, "yyyy乵mm亂dd乨 hh乨mm"), String("2026乵12亂14乨 13乨45"));
    EXPECT_EQ(StringOf(dt.time(), "m乨"), String("45乨"));
    EXPECT_EQ(StringOf(dt, "mm丼"), String("12丼"));
    EXPECT_TRUE(DateTimeOf(Date(2026, 1, 1), Time::null()).is_null());
}

// Quoted text and the character after a backslash are shown without their
// quotes and backslash and are never parts: a quoted d makes no format of a
// date, a quoted s no minutes of the m before it, a quoted am/pm no
// twelve-hour time.  A quote that does not close runs to the end; a lone
// backslash at the end is shown.
TEST(Dates, QuotedAndEscapedTextIsShownAsText) {
    Application app;  // the manual clock: 2026-01-05 09:00:00
    const DateTime dt(Date(2024, 5, 1), Time(13, 5, 9));
    const struct {
        const char* format;
        const char* want;
    } cases[] = {
        {"yyyy\"年\"mm\"月\"dd\"日\"", "2024年05月01日"},
        {"yyyy\"y\"mm\\d dd", "2024y05d 01"},
        {"mm\"s\" dd", "05s 01"},
        {"hh\"h\"mm\"m\"", "13h05m"},
        {"hh:mm \"am/pm\"", "13:05 am/pm"},
        {"\"hh\" hh", "hh 13"},
        {"yyyy\\年", "2024年"},
        {"\\\"yyyy\\\"", "\"2024\""},
        {"yyyy\"-mm", "2024-mm"},
        {"yyyy\\", "2024\\"},
        {"\"\"yyyy", "2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringOf(dt, c.format), String(c.want)) << c.format;
    // A time's format whose only date letters are quoted writes no date.
    EXPECT_EQ(StringOf(Time(13, 5, 9), "\"day \"hh:mm\\y"), String("day 13:05y"));
    EXPECT_EQ(StringOf(Time(13, 5, 9), "\"d\"d hh:mm"), String("d5 13:05"));
}

TEST(Dates, DatePartsOfATimeAreTodayAndTimePartsOfADateMidnight) {
    Application app;  // the manual clock: 2026-01-05 09:00:00
    const Time t(13, 45, 7);
    EXPECT_EQ(StringOf(t, "yyyy-mm-dd hh:mm:ss"), String("2026-01-05 13:45:07"));
    EXPECT_EQ(StringOf(t, "yy/m/d h:mm"), String("26/1/5 13:45"));
    EXPECT_EQ(StringOf(t, "hh:mm:ss"), String("13:45:07"));
    EXPECT_EQ(StringOf(t, "mm:ss"), String("45:07"));  // no date parts: minutes
    app.advance(24LL * 3600 * 1000);
    EXPECT_EQ(StringOf(t, "yyyy-mm-dd hh:mm:ss"), String("2026-01-06 13:45:07"));
    EXPECT_EQ(StringOf(Now(), "yyyy-mm-dd hh:mm:ss"), String("2026-01-06 09:00:00"));
    EXPECT_EQ(StringOf(Date(2024, 2, 29), "yyyy-mm-dd hh:mm:ss"), String("2024-02-29 00:00:00"));
    EXPECT_TRUE(StringOf(Time::null(), "yyyy-mm-dd").is_null());
}

// The one writer and reader of the ISO forms: what the writer gives, the
// reader gives back; the reader gives nothing rather than another value.
TEST(Dates, OneTextFormReadBackExactly) {
    const DateTime cases[] = {
        DateTime(Date(1, 1, 1)),
        DateTime(Date(999, 12, 31), Time(12, 0, 0)),
        DateTime(Date(1000, 1, 1)),
        DateTime(Date(1899, 12, 31)),
        DateTime(Date(1900, 1, 1)),
        DateTime(Date(2999, 12, 31)),
        DateTime(Date(3000, 12, 31)),
        DateTime(Date(3001, 1, 1)),
        DateTime(Date(9999, 12, 31), Time(23, 59, 59, 999999)),
        DateTime(Date(2024, 2, 29), Time(0, 0, 0, 1)),
    };
    for (const DateTime& v : cases) {
        const std::string text = iso_text(v);
        EXPECT_EQ(parse_datetime(text), v) << text;
        EXPECT_EQ(parse_date(iso_text(v.date())), v.date()) << text;
        EXPECT_EQ(parse_time(iso_text(v.time())), v.time()) << text;
        EXPECT_EQ(DateTime::from_micros(v.micros()), v) << text;
    }
    EXPECT_EQ(iso_text(DateTime(Date(9999, 12, 31), Time(23, 59, 59, 999999))), "9999-12-31 23:59:59.999999");
    EXPECT_EQ(iso_text(DateTime(Date(1, 1, 1), Time(8, 5, 0))), "0001-01-01 08:05:00");
    EXPECT_EQ(iso_text(Date::null()), "");
    EXPECT_LT(DateTime(Date(1, 1, 1)).micros(), DateTime(Date(9999, 12, 31)).micros());
    EXPECT_EQ(DateTime::from_micros(DateTime(Date(9999, 12, 31), Time(23, 59, 59, 999999)).micros() + 1),
              DateTime(Date(), Time()));

    struct Read {
        const char* text;
        const char* datetime;  // "" when it reads as none
    } reads[] = {
        {"2024/05/01", "2024-05-01 00:00:00"},
        {"2024-5-1 8:05", "2024-05-01 08:05:00"},
        {"2024-05-01T23:59:59.5", "2024-05-01 23:59:59.500000"},
        {"2024-05-01   12:00:00", "2024-05-01 12:00:00"},
        {" 2024-05-01", ""},  // blanks around are the runtime conversions' to trim
        {"2024/05/0 ", ""},   // a half-typed mask
        {"2024-05-01 ", ""},
        {"2024-05-01 12:00:00.123456000", "2024-05-01 12:00:00.123456"},  // nanoseconds that are whole micros
        {"2024-05-01 12:00:00.1234567", ""},  // finer than a microsecond: never rounded
        {"2024-05/01", ""},
        {"2024-02-30", ""},
        {"2024-05-01 24:00:00", ""},
        {"2024-05-01x", ""},
        {"2024-05-01 12", ""},
        {"0000-01-01", ""},
        {"10000-01-01", ""},
        {"", ""},
    };
    for (const Read& r : reads) {
        auto v = parse_datetime(r.text);
        EXPECT_EQ(v ? iso_text(*v) : "", r.datetime) << r.text;
    }
    EXPECT_FALSE(parse_date("2024-05-01 12:00"));  // a date alone
    EXPECT_FALSE(parse_time("2024-05-01"));
}

TEST(Dates, DayNumberAndArithmetic) {
    EXPECT_EQ(DayNumber(Date(2026, 12, 14)).get(), 2);  // a Monday
    EXPECT_EQ(DayNumber(Date(2026, 12, 13)).get(), 1);  // Sunday
    EXPECT_EQ(DayNumber(Date(1900, 1, 1)).get(), 2);
    EXPECT_EQ(RelativeDate(Date(2024, 2, 28), 1), Date(2024, 2, 29));
    EXPECT_EQ(RelativeDate(Date(2024, 12, 31), 1), Date(2025, 1, 1));
    EXPECT_EQ(DaysAfter(Date(2000, 1, 1), Date(2026, 12, 14)).get(), 9844);
    for (int n = -800; n <= 800; n += 37) {
        Date d = RelativeDate(Date(2026, 12, 14), n);
        EXPECT_EQ(DaysAfter(Date(2026, 12, 14), d).get(), n);
    }
    EXPECT_EQ(SecondsAfter(Time(1, 0, 0), Time(2, 0, 30)).get(), 3630);
}

}  // namespace
