// The date picker w_calendar opened on any text, then driven by the
// scripted user through its typed fields and keys: the year and month
// fields typed and applied by a pointer move over them, the time field
// typed, arrow keys with and without Ctrl and Enter on the day grid, clicks
// on days, the grid toggle, the clock, OK and cancel.
//
// The input: one byte of switches (1: the picker is opened with a null
// text), the parameter up to a zero byte, then actions, each an action byte
// and its operands: year or month field (a text up to a zero byte, typed
// when every byte is a character, else set), time field (the same), a key
// (key byte: Left, Up, Right, Down, Enter; modifier byte: Shift 1, Ctrl 2),
// a click on a cell (cell byte), the toggle, the clock, OK, cancel.  When
// the actions end with the picker still open, OK closes it.  Each input gets
// a fresh application on a clock that never moves.
//
// What must hold after every action while the picker is open: one
// selection state, whatever was typed: the month on the grid is a month of
// the date type, 1 <= ii_day <= its length, is_old_column names the cell
// that holds ii_day, the frame stands on that cell and id_date_selected is
// that date.  The picker closes with "" (cancel) or the selected date as
// "yyyy-mm-dd", followed in date-and-time mode by a blank and the time
// field's text, seconds left blank after whole hours and minutes written
// 00: a time of day (or the field's first text, "none").  OK with any other
// time shows the box and leaves the picker open; cancel then closes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "datepicker/d_calendar.h"
#include "datepicker/uo_calendar.h"
#include "datepicker/w_calendar.h"
#include "fuzz/common/require.h"
#include "host/host.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/message.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

using datepicker::uo_calendar;

constexpr int kKeys[5] = {37, 38, 39, 40, 13};

// Reads actions from the input.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool empty() const { return s_.empty(); }
    unsigned byte() {
        if (s_.empty()) return 0;
        const unsigned b = static_cast<unsigned char>(s_[0]);
        s_.remove_prefix(1);
        return b;
    }
    std::string text() {
        const std::size_t z = s_.find('\0');
        std::string t(s_.substr(0, z));
        s_ = z == std::string_view::npos ? std::string_view() : s_.substr(z + 1);
        return t;
    }

private:
    std::string_view s_;
};

bool characters(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The selection state agrees with itself and with the grid.
void require_one_state(uo_calendar& cal) {
    if (!cal.set_up()) return;
    const int year = cal.ii_year.get(), month = cal.ii_month.get(), day = cal.ii_day.get();
    fuzz::require(month >= 1 && month <= 12 && rt::Date::valid(year, month, 1), "the month shown is a month");
    fuzz::require(day >= 1 && day <= cal.days_in_month(cal.ii_month, cal.ii_year).get(), "the day is in the month");
    const int cell = datepicker::cell_number(cal.is_old_column);
    fuzz::require(cell >= 1 && cell <= datepicker::kCells, "is_old_column names a cell");
    fuzz::require(cal.dw_cal->GetItemString(1, cell).str() == std::to_string(day), "the cell holds the day");
    const int x = datepicker::kCellX[(cell - 1) % 7] - datepicker::kFrameOffset;
    const int y = datepicker::cell_y((cell - 1) / 7) - datepicker::kFrameOffset;
    fuzz::require(cal.dw_cal->Describe("p_sel.x").str() == std::to_string(x) &&
                      cal.dw_cal->Describe("p_sel.y").str() == std::to_string(y),
                  "the frame stands on the cell");
    fuzz::require(cal.id_date_selected == rt::Date(year, month, day), "the selected date is the day shown");
}

// The time field's text as OK hands it back: blank seconds after whole
// hours and minutes are 00.
std::string time_handed_back(const std::string& t) {
    auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() == 8 && digit(0) && digit(1) && t[2] == ':' && digit(3) && digit(4) && t[5] == ':' && t[6] == ' ' &&
        t[7] == ' ' && rt::parse_time(t.substr(0, 6) + "00"))
        return t.substr(0, 6) + "00";
    return t;
}

// Whether OK takes the time field (a time of day, or its first text).
bool time_taken(uo_calendar& cal) {
    if (cal.id_date_selected.is_null() || !cal.em_time->Visible()) return true;
    const std::string t = time_handed_back(cal.em_time->Text.str());
    return t == "none" || (t.size() == 8 && rt::parse_time(t).has_value());
}

// What OK closes the picker with now.
std::string result_of(uo_calendar& cal) {
    if (cal.id_date_selected.is_null()) return "";
    std::string r = rt::StringOf(cal.id_date_selected, "yyyy-mm-dd").str();
    if (cal.em_time->Visible()) r += " " + time_handed_back(cal.em_time->Text.str());
    return r;
}

std::size_t boxes(ui::TestDriver& user) {
    std::size_t n = 0;
    for (const ui::JournalEntry& e : user.journal())
        if (e.kind == ui::JournalEntry::Kind::MessageBox) ++n;
    return n;
}

void type_into(ui::TestDriver& user, ui::EditMask& field, const std::string& text) {
    if (characters(text)) {
        field.SetFocus();
        field.SelectText(1, static_cast<int>(field.Text.size()));
        user.type(rt::String(text));
    } else {
        field.Text = rt::String(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    Reader in(std::string_view(reinterpret_cast<const char*>(data), size));
    const unsigned switches = in.byte();
    const std::string parameter = in.text();

    rt::Application app;
    app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 5, 7), rt::Time(9, 5, 3))));
    ui::TestDriver user;
    host::Install<host::Host> host;

    bool opened = false, closed = false;
    std::string expected;
    user.when_opens("w_calendar", [&](ui::Window& win) {
        opened = true;
        auto& w = static_cast<datepicker::w_calendar&>(win);
        rt::Ref<datepicker::w_calendar> alive(&w);
        uo_calendar& cal = *w.uo_1;
        require_one_state(cal);
        while (!in.empty() && alive.valid()) {
            expected = result_of(cal);
            const bool taken = time_taken(cal);
            const std::size_t shown = boxes(user);
            const unsigned action = in.byte() % 9;
            switch (action) {
                case 0:
                    type_into(user, *cal.em_year, in.text());
                    user.move_to(*cal.em_year, 10, 10);
                    break;
                case 1:
                    type_into(user, *cal.em_month, in.text());
                    user.move_to(*cal.em_month, 10, 10);
                    break;
                case 2: type_into(user, *cal.em_time, in.text()); break;
                case 3: {
                    const int key = kKeys[in.byte() % 5];
                    const unsigned mods = in.byte();
                    cal.dw_cal->SetFocus();
                    user.press(key, ((mods & 1) ? rt::kShiftFlag : 0) | ((mods & 2) ? rt::kCtrlFlag : 0));
                    break;
                }
                case 4: {
                    const int n = static_cast<int>(in.byte() % datepicker::kCells) + 1;
                    user.click(*cal.dw_cal, datepicker::kCellX[(n - 1) % 7] + datepicker::kCellWidth / 2,
                               datepicker::cell_y((n - 1) / 7) + datepicker::kCellHeight / 2);
                    break;
                }
                case 5: user.click(*cal.pb_ddlb); break;
                case 6: user.click(*cal.st_nowtime); break;
                case 7: user.click(*cal.cb_2); break;
                default:
                    expected = "";
                    user.click(*w.cb_2);
                    break;
            }
            app.drain();  // a close the action posted (the picker's loop would run it next)
            if (action == 7)
                fuzz::require(taken != alive.valid() && (boxes(user) > shown) == alive.valid(),
                              "OK closes the picker, or refuses its time with the box");
            if (alive.valid()) require_one_state(cal);
            else closed = true;
        }
        if (alive.valid()) {
            expected = result_of(cal);
            const bool taken = time_taken(cal);
            user.click(*cal.cb_2);
            app.drain();
            fuzz::require(taken != alive.valid(), "OK closes the picker, or refuses its time");
            if (alive.valid()) {
                expected = "";
                user.click(*w.cb_2);
                app.drain();
                fuzz::require(!alive.valid(), "cancel closes the picker");
            }
            closed = true;
        }
    });
    rt::message().StringParm = rt::String("stale");
    app.dispatch([&] {
        ui::OpenWithParm(datepicker::w_calendar_var,
                         ui::Parm((switches & 1) ? rt::String::null() : rt::String(parameter)));
    });
    fuzz::require(opened && closed, "the picker opens and closes");
    fuzz::require(rt::message().StringParm.str() == expected, "the picker closes with the selected value");
    return 0;
}
