// The edit mask control: masks that limit typing, formatting by the mask,
// spin and AutoSkip (see controls.h); the mask's rules are in editing.cpp.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/runtime/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace ui {

EditMask::EditMask() = default;

InputMask EditMask::input_mask() const { return InputMask(MaskDataType_, Mask.str()); }

rt::Integer EditMask::SetMask(MaskDataType type, const rt::String& mask) {
    if (mask.is_null()) return -1;
    MaskDataType_ = type;
    Mask = mask;
    Text = format(Text);
    return 1;
}

void EditMask::set_masked_text(const rt::String& t) { set_text(format(t)); }

rt::String EditMask::format(const rt::String& t) const {
    if (t.is_null()) return t;
    return rt::String(input_mask().format(t.str()));
}

bool EditMask::mask_full() const { return input_mask().full(Text.str()); }

namespace {
// The moment a text under a mask shows, by `parse` of its own text; null
// when it shows none.
template <class T, class Parse>
rt::Integer moment_data(const InputMask& m, MaskDataType type, const rt::String& text, T& value, Parse parse) {
    if (m.type() != type) return -1;
    const std::optional<std::string> t = m.moment_text(text.is_null() ? std::string() : text.str(), "");
    const auto v = t && !t->empty() ? parse(*t) : std::nullopt;
    value = v ? *v : T::null();
    return 1;
}
}  // namespace

rt::Integer EditMask::GetData(rt::Date& value) const {
    return moment_data(input_mask(), MaskDataType::Date, Text, value, rt::parse_date);
}

rt::Integer EditMask::GetData(rt::Time& value) const {
    return moment_data(input_mask(), MaskDataType::Time, Text, value, rt::parse_time);
}

rt::Integer EditMask::GetData(rt::DateTime& value) const {
    return moment_data(input_mask(), MaskDataType::DateTime, Text, value, rt::parse_datetime);
}

void EditMask::change_text(const EditText& before, const EditText& e, EditUndo::Kind kind) {
    set_edit_state(e);
    record(before, kind);
    modified_flag = true;
    TriggerEvent("editchanged");
}

void EditMask::auto_skip() {
    Window* w = window();
    if (!w) return;
    Control* next = w->next_in_tab_order(this);
    if (next && next != this) next->SetFocus();
}

void EditMask::on_text(const rt::String& typed) {
    if (DisplayOnly || !Enabled() || typed.is_null()) return;
    const InputMask m = input_mask();
    if (!m.limits_typing()) {
        SingleLineEdit::on_text(typed);
        return;
    }
    const EditText before = edit_state();
    EditText e = before;
    if (!m.type(e, typed.str())) return;  // refused: the selection stays as it was
    if (e.text == Text.str()) {
        set_edit_state(e);
        record(before, EditUndo::Kind::Typing);  // a fixed character passed over: typing goes on
    } else {
        change_text(before, e, EditUndo::Kind::Typing);
        if (!is_valid()) return;
    }
    if (AutoSkip && m.full(Text.str()) && m.at_end(e)) auto_skip();
}

void EditMask::erase_positions(bool backwards) {
    const EditText before = edit_state();
    EditText e = before;
    const bool changed = input_mask().erase(e, backwards);
    if (changed) change_text(before, e, EditUndo::Kind::Erasing);
    else set_edit_state(e);
}

void EditMask::spin(int direction) {
    if (!Spin || DisplayOnly || !Enabled() || direction == 0) return;
    const EditText before = edit_state();
    EditText e = before;
    const bool changed = input_mask().spin(e, direction, SpinIncrement, SpinRange.str());
    set_edit_state(e);
    if (changed) record(before, EditUndo::Kind::Other);
    if (!changed) return;  // at the end of the range: no step, no event
    modified_flag = false;
    TriggerEvent("modified");
}

int EditMask::spin_width() const { return std::min(px_to_lu_x(16), Width() / 2); }

void EditMask::normalize_number() {
    if (Text.is_null()) return;
    EditText e = edit_state();
    if (input_mask().normalize(e)) set_edit_state(e);
}

void EditMask::on_key_down(int vk, int keyflags) {
    if (edit_keys(vk, keyflags)) return;  // Shift+Delete cuts
    if (Spin && (vk == 38 || vk == 40)) {
        spin(vk == 38 ? 1 : -1);
        return;
    }
    if (typed_over() && !DisplayOnly && Enabled() && (vk == 8 || vk == 46)) {
        erase_positions(vk == 8);
        return;
    }
    if (vk == 13) normalize_number();
    SingleLineEdit::on_key_down(vk, keyflags);
}

void EditMask::on_lbutton_down(int x, int y, std::uint32_t flags) {
    if (Spin && Enabled() && x >= Width() - spin_width()) {
        Control::on_lbutton_down(x, y, flags);
        if (is_valid()) spin(y < Height() / 2 ? 1 : -1);
        return;
    }
    const bool had_focus = has_focus();
    SingleLineEdit::on_lbutton_down(x, y, flags);
    if (had_focus || !is_valid() || !has_focus()) return;
    // The click that brings the focus leaves the whole text selected, as
    // gaining the focus made it; a click after that places the caret.
    EditText e = edit_state();
    select_all(e);
    set_edit_state(e);
    selecting_ = false;
}

void EditMask::focus_gained() {
    place_in_text(Text.size(), 0, Text.size());
    SingleLineEdit::focus_gained();
}

void EditMask::focus_lost() {
    normalize_number();
    SingleLineEdit::focus_lost();
}

}  // namespace ui
