// The plain look of the standard controls: what WM_PAINT draws when no
// script draws the control itself.  Faces, 3D borders and texts in the
// classic system colours; the controls' own fonts and colours.
#include <algorithm>
#include <map>
#include <optional>

#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_view.h"
#include "platform/ui/paint.h"
#include "platform/ui/pictures.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Converts the system colour with index i to a gfx colour. The look never names colours directly;
// it asks for them by these indices.
gfx::Rgb sys(int i) { return to_gfx(sys_colour(i)); }

// A null string comes back empty, so callers can test empty() once to cover both null and empty
// text. Any other string is converted from GBK to UTF-8 for the canvas.
std::string utf8(const rt::String& s) { return s.is_null() ? std::string() : rt::gbk_to_utf8(s.str()); }

// The sunken and raised edges use the same four colours; only the boolean given to edge differs.
void sunken(gfx::Canvas& c, gfx::Rect r) { c.edge(r, false, sys(22), sys(16), sys(21), sys(20)); }
void raised(gfx::Canvas& c, gfx::Rect r) { c.edge(r, true, sys(22), sys(16), sys(21), sys(20)); }

// ShadowBox draws its rectangle one pixel short at the right and bottom. It then fills one-pixel
// strips in Rgb{} along the bottom and right edges. The strips start two pixels in from the left
// and top corners, so the shadow looks offset.
void border(gfx::Canvas& c, gfx::Rect r, BorderStyle b) {
    switch (b) {
        case BorderStyle::None: break;
        case BorderStyle::Box: {
            gfx::Pen pen{gfx::Rgb{}, 1};
            c.rectangle(r, &pen, nullptr);
            break;
        }
        case BorderStyle::ShadowBox: {
            gfx::Pen pen{gfx::Rgb{}, 1};
            c.rectangle({r.left, r.top, r.right - 1, r.bottom - 1}, &pen, nullptr);
            c.fill({r.left + 2, r.bottom - 1, r.right, r.bottom}, gfx::Rgb{});
            c.fill({r.right - 1, r.top + 2, r.right, r.bottom}, gfx::Rgb{});
            break;
        }
        case BorderStyle::Lowered: sunken(c, r); break;
        case BorderStyle::Raised: raised(c, r); break;
    }
}

// Must match what border draws: 2 for the 3D styles, 0 for None, and 1 for Box and ShadowBox. Text
// areas are inset by this width, so changing one without the other lets text run over the border.
int border_width(BorderStyle b) {
    return b == BorderStyle::Lowered || b == BorderStyle::Raised ? 2 : b == BorderStyle::None ? 0 : 1;
}

// A transparent colour fills nothing and leaves whatever was painted underneath.
void background(gfx::Canvas& c, gfx::Rect r, std::int32_t colour) {
    if (!is_transparent(colour)) c.fill(r, pixel_colour(colour));
}

// A caption drawn engraved (disabled) or in the control's colour.
void caption(gfx::Canvas& c, const TextControl& t, gfx::Rect r, unsigned flags, bool enabled) {
    // A disabled caption is drawn twice. The first pass uses sys(20), shifted by (1,1); the second
    // uses sys(16) at the true place, on top of it. Only the shifted edge of the first pass stays
    // visible, which gives the engraved look, so the order matters.
    std::string s = utf8(t.Text);
    if (s.empty()) return;
    gfx::FontSpec f = t.text_font();
    if (!enabled) {
        gfx::Rect hi = r.offset(1, 1);
        c.text(s, hi, f, sys(20), flags);
        c.text(s, r, f, sys(16), flags);
        return;
    }
    c.text(s, r, f, pixel_colour(t.TextColor), flags);
}

}  // namespace

// ---- fonts of text controls ------------------------------------------------------

gfx::FontSpec TextControl::text_font() const {
    // A font set through set_font_ wins only while the font table still finds it. A handle that
    // was destroyed falls back to the spec built from the font property.
    if (set_font_ != 0)
        if (const gfx::FontSpec* f = fonts().find(set_font_)) return *f;
    return font_spec(font);
}

// The control owns at most one font of its own. It is created on first need and recreated only
// when the wanted spec differs from own_face_. The old handle is destroyed first, so repeated
// calls with a changing font do not pile up handles.
std::int32_t TextControl::font_handle() {
    if (set_font_ != 0 && fonts().find(set_font_)) return set_font_;
    gfx::FontSpec wanted = font_spec(font);
    if (own_font_ == 0 || !(wanted == own_face_)) {
        if (own_font_) fonts().destroy(own_font_);
        own_font_ = fonts().create(wanted);
        own_face_ = wanted;
    }
    return own_font_;
}

// The own font is released through the FontTable service only if that service is found. own_font_
// is then zeroed, so a second call destroys nothing.
void TextControl::end_life() {
    Control::end_life();
    if (own_font_) {
        if (auto* table = rt::Application::current().find_service<FontTable>()) table->destroy(own_font_);
        own_font_ = 0;
    }
}

// ---- controls ------------------------------------------------------------------------

void CommandButton::paint(gfx::Canvas& c) {
    // An owner-drawn button is painted entirely by its owner; none of the face below is drawn.
    if (owner_drawn()) return;
    gfx::Rect r = client_px();
    c.fill(r, sys(15));
    bool down = pressed_;
    // A default or focused button gets an extra one-pixel outer frame, and everything else shrinks
    // by one pixel inside it.
    if (Default || has_focus()) {
        gfx::Pen pen{gfx::Rgb{}, 1};
        c.rectangle(r, &pen, nullptr);
        r = r.inset(1);
    }
    // A pressed button shows a flat frame instead of the raised edge. Its content moves by (1,1)
    // below, which makes it look pushed in.
    if (down) {
        gfx::Pen pen{sys(16), 1};
        c.rectangle(r, &pen, nullptr);
    } else {
        raised(c, r);
    }
    gfx::Rect t = r.inset(2);
    if (down) t = t.offset(1, 1);
    // The clip is narrowed to the face interior while the content paints, then restored. The
    // shifted content of a pressed button is cut at the face, and the focus rectangle drawn after
    // it is not clipped.
    gfx::Rect outer = c.clip();
    c.clip_to(r.inset(2));
    paint_content(c, t);
    c.set_clip(outer);
    // Only a button with the keyboard focus gets the focus rectangle, three pixels inside the
    // face.
    if (has_keyboard_focus()) c.focus_rect(r.inset(3));
}

void CommandButton::paint_content(gfx::Canvas& c, gfx::Rect r) {
    caption(c, *this, r, gfx::text::Center | gfx::text::VCenter | gfx::text::SingleLine, Enabled());
}

// Loads again only when the name changes or no load was tried yet. A failed load stays cached as
// null with tried set, so the same bad name is not reloaded on every paint.
const gfx::Surface* PictureButton::picture(const rt::String& name, Loaded& slot) {
    if (!slot.tried || !slot.name.same(name)) {
        slot.tried = true;
        slot.name = name;
        gfx::ImageFormat format = gfx::ImageFormat::Unknown;
        slot.image = load_picture(name, 32, &format);
        if (slot.image && format == gfx::ImageFormat::Bmp) {
            // The light grey ground of a button bitmap shows the face.
            gfx::Surface& s = *slot.image;
            // Every pixel is scanned, but only once per load, since the result is kept in the
            // slot.
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    if (s.pixel(x, y) == gfx::Rgb{192, 192, 192}) s.set_pixel(x, y, gfx::Rgb{}, 0);
        }
    }
    // The pointer refers into the slot and stays valid until the slot loads another name.
    return slot.image ? &*slot.image : nullptr;
}

void PictureButton::paint_content(gfx::Canvas& c, gfx::Rect r) {
    const bool enabled = Enabled();
    const gfx::Surface* shown = nullptr;
    bool grey = false;
    // A disabled button shows DisabledName if that loads. Otherwise it shows the normal picture
    // and sets grey, so the picture is drawn embossed.
    if (!enabled) shown = picture(DisabledName, disabled_);
    if (!shown) {
        shown = picture(PictureName, picture_);
        grey = !enabled;
    }
    // With no usable picture the button falls back to the plain centred caption.
    if (!shown || shown->width() <= 0 || shown->height() <= 0) {
        CommandButton::paint_content(c, r);
        return;
    }
    // The text's extent, and the picture's size on the face.
    std::string label = utf8(Text);
    // The text is measured with CalcRect into a rectangle at least one pixel wide. Its height,
    // zero at first, is filled in by the measurement.
    gfx::Rect need{0, 0, std::max(1, r.width()), 0};
    if (!label.empty()) c.text(label, need, text_font(), gfx::Rgb{}, gfx::text::SingleLine | gfx::text::CalcRect);
    const int gap = label.empty() ? 0 : 2;
    // HTextAlign values 0 and 1 put the text beside the picture; any other value puts it below. An
    // empty label gives the picture the whole face.
    const bool beside = !label.empty() && (HTextAlign == 0 || HTextAlign == 1);
    int room_w = beside ? r.width() - need.width() - gap : r.width();
    int room_h = beside ? r.height() : r.height() - need.height() - gap;
    int pw = shown->width(), ph = shown->height();
    // Pictures are only ever shrunk, never enlarged, keeping their aspect ratio through the
    // smaller ratio k. For example, a 64×32 picture in 50×20 of room gives k = min(0.78, 0.625) =
    // 0.625, so it shows at 40×20. If the room is zero or negative, the picture keeps its size.
    if (!OriginalSize && (pw > room_w || ph > room_h) && room_w > 0 && room_h > 0) {
        double k = std::min(static_cast<double>(room_w) / pw, static_cast<double>(room_h) / ph);
        pw = std::max(1, static_cast<int>(pw * k));
        ph = std::max(1, static_cast<int>(ph * k));
    }
    gfx::Rect at, text_at;
    if (beside) {
        // The picture, the gap and the text are centred together as one group across the face. The
        // text then runs from the picture's right edge to the face's right edge.
        int left = r.left + (r.width() - (pw + gap + need.width())) / 2;
        at = gfx::Rect::xywh(left, r.top + (r.height() - ph) / 2, pw, ph);
        text_at = {at.right + gap, r.top, r.right, r.bottom};
    } else {
        // The picture and the text below it are centred together vertically, with the picture
        // centred horizontally.
        int top = r.top + (r.height() - (ph + gap + need.height())) / 2;
        at = gfx::Rect::xywh(r.left + (r.width() - pw) / 2, top, pw, ph);
        text_at = {r.left, at.bottom + gap, r.right, at.bottom + gap + need.height()};
    }
    if (grey) {
        // A scaled copy is made for embossing only when the size on the face differs from the
        // picture's own size. draw_image below scales by its target rectangle.
        if (pw == shown->width() && ph == shown->height()) c.draw_embossed(*shown, {at.left, at.top}, sys(20), sys(16));
        else c.draw_embossed(shown->scaled(pw, ph), {at.left, at.top}, sys(20), sys(16));
    } else {
        c.draw_image(*shown, at);
    }
    // A caption beside the picture is left-aligned; a caption below it is centred.
    if (!label.empty())
        caption(c, *this, text_at,
                (beside ? gfx::text::Left : gfx::text::Center) | gfx::text::VCenter | gfx::text::SingleLine, enabled);
}

// Alignment 1 gives right-aligned text and 2 gives centred text; any other value gives
// left-aligned text. The text word-wraps inside the border's width.
void StaticText::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    background(c, r, BackColor);
    border(c, r, Border);
    gfx::Rect t = r.inset(border_width(Border));
    unsigned align = Alignment == 1 ? gfx::text::Right : Alignment == 2 ? gfx::text::Center : gfx::text::Left;
    caption(c, *this, t, align | gfx::text::WordBreak, Enabled());
}

void Picture::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    // The picture is reloaded only when PictureName changes. With OriginalSize it is drawn at its
    // own size from (0,0); otherwise it is stretched over the client rectangle. The border comes
    // last, so the image never covers it.
    if (!loaded_name_.same(PictureName)) {
        loaded_name_ = PictureName;
        image_ = load_picture(PictureName);
    }
    if (image_) {
        gfx::Rect to = OriginalSize ? gfx::Rect::xywh(0, 0, image_->width(), image_->height()) : r;
        c.draw_image(*image_, to);
    }
    border(c, r, Border);
}

// ---- the text of edits ------------------------------------------------------------------

namespace {
// A piece of an edit's text as it shows (UTF-8): asterisks for a password,
// and line breaks as blanks on one line.
std::string shown_piece(std::string_view s, bool single, bool password) {
    // One asterisk stands for each byte of the GBK text, so a double-byte character shows two
    // stars.
    if (password) return std::string(s.size(), '*');
    std::string piece(s);
    if (single)
        for (char& ch : piece)
            if (ch == '\r' || ch == '\n') ch = ' ';
    // CR and LF bytes are replaced before the conversion and keep the length unchanged. Measured
    // widths therefore still line up with offsets in the GBK text.
    return rt::gbk_to_utf8(piece);
}
}  // namespace

// Widths are measured on the piece exactly as shown, stars and blanks included. Caret, selection
// and hit-testing therefore agree with the drawing. The width lambda copies the font, so the view
// does not depend on the arguments staying alive.
EditView edit_view(gfx::Rect area, const std::string& text, const gfx::FontSpec& f, bool single, bool password,
                   int alignment, bool wrap, std::size_t top_line, int scroll_x, KeptLines* kept) {
    EditView v;
    v.area = area;
    v.font = f;
    v.single = single;
    v.password = password;
    v.alignment = alignment;
    // The line height is at least 1, so the divisions by line_height in page and offset_at never
    // divide by zero.
    v.line_height = std::max(1, gfx::line_height(f));
    v.width = [f, single, password](std::string_view head) {
        return head.empty() ? 0 : gfx::measure_text(shown_piece(head, single, password), f).width;
    };
    const bool wraps = !single && wrap;
    // A single-line edit is one unwrapped line over the whole text; its line breaks show as
    // blanks.
    if (single) v.lines = {TextLine{0, text.size(), false}};
    else if (kept) {
        // The font and the password stars decide the widths the lines were measured with.
        const std::string measure = f.face + '|' + std::to_string(f.height) + '|' + std::to_string(f.weight) + '|' +
                                    std::to_string(f.italic) + std::to_string(password) + '|' + std::to_string(f.charset);
        // The wrap width is the area's width less one, but at least 1. A width of 0 means no
        // wrapping. The measure string keys the kept lines, so a change of font or password forces
        // them to be measured again.
        v.lines = kept->lines(text, wraps ? std::max(1, area.width() - 1) : 0, v.width, measure);
    } else {
        v.lines = text_lines(text, wraps ? std::max(1, area.width() - 1) : 0, v.width);
    }
    v.top_line = single ? 0 : std::min(top_line, v.lines.size() - 1);
    // A wrapping edit never scrolls sideways; any other view keeps a scroll of at least 0.
    v.scroll_x = wraps ? 0 : std::max(0, scroll_x);
    return v;
}

// Only a non-left-aligned line narrower than the room is placed within the room, ignoring
// scroll_x. For example, with room 99 and a line width of 40, alignment 1 gives left+59 and
// alignment 2 gives left+29. Wider or left-aligned lines start at left−scroll_x.
int EditView::line_x(const std::string& s, std::size_t i) const {
    if (alignment != 0 && i < lines.size()) {
        const TextLine& l = lines[i];
        int w = width(std::string_view(s).substr(l.start, l.end - l.start));
        int room = area.width() - 1;
        if (w < room) return area.left + (alignment == 1 ? room - w : (room - w) / 2);
    }
    return area.left - scroll_x;
}

int EditView::line_y(std::size_t i) const {
    // A single line is centred vertically. Multi-line rows stack from top_line, and rows above it
    // get negative offsets.
    if (single) return area.top + (area.height() - line_height) / 2;
    return area.top + (static_cast<int>(i) - static_cast<int>(top_line)) * line_height;
}

// The count of whole lines that fit in the area, but at least 1, which keeps the scrolling in show
// able to move.
std::size_t EditView::page() const {
    return single ? 1 : static_cast<std::size_t>(std::max(1, area.height() / line_height));
}

// A point above the area picks the line before top_line, so dragging upward can reach hidden
// lines. Below, the line is clamped to the last line. For example, with a line height of 16, a py
// of top+40 gives top_line+2.
std::size_t EditView::offset_at(const std::string& s, int px, int py) const {
    if (lines.empty()) return 0;
    std::size_t i = 0;
    if (!single) {
        if (py < area.top) i = top_line > 0 ? top_line - 1 : 0;
        else i = std::min(top_line + static_cast<std::size_t>((py - area.top) / line_height), lines.size() - 1);
    }
    return offset_in_line(s, lines[i], px - line_x(s, i), width);
}

// The caret's line is first brought into the visible rows. Then horizontally, a caret past the
// right of the room scrolls so it sits at three quarters of the room, and a caret left of the
// scroll sits at one quarter. For example, with room 100, cx 250 and scroll 0, the scroll becomes
// 175.
void EditView::show(const std::string& s, std::size_t caret) {
    if (lines.empty()) return;
    const std::size_t i = line_at(lines, caret);
    if (!single) {
        if (i < top_line) top_line = i;
        else if (i >= top_line + page()) top_line = i - page() + 1;
    }
    // line_x differs from left−scroll_x only for an aligned line that fits. Such a line needs no
    // horizontal scroll, so the scroll is reset to 0.
    if (alignment != 0 && line_x(s, i) != area.left - scroll_x) {
        scroll_x = 0;  // the line fits and stands aligned
        return;
    }
    const TextLine& l = lines[i];
    const int cx = width(std::string_view(s).substr(l.start, std::min(caret, l.end) - l.start));
    const int room = std::max(1, area.width() - 2);
    if (cx - scroll_x > room) scroll_x = cx - room * 3 / 4;
    else if (cx < scroll_x) scroll_x = std::max(0, cx - room / 4);
}

// Each line is drawn in ink. Its selected part is then filled and the same text redrawn in the
// highlight colour, clipped to that band, so the glyphs change colour exactly at the band's edges.
// The canvas clip to the area replaces clipping by the text call.
void EditView::draw(gfx::Canvas& c, const EditText& e, bool focused, gfx::Rgb ink) const {
    const std::string& s = e.text;
    const gfx::Rect outer = c.clip();
    c.clip_to(area);
    const unsigned flags = gfx::text::SingleLine | gfx::text::NoPrefix | gfx::text::NoClip;
    const std::size_t sel_end = e.sel_start + e.sel_len;
    const std::size_t caret_line = line_at(lines, std::min(e.caret, s.size()));
    // Drawing stops at the first row whose top is at or below the area's bottom.
    for (std::size_t i = top_line; i < lines.size(); ++i) {
        const int y = line_y(i);
        if (y >= area.bottom) break;
        const TextLine& l = lines[i];
        const int x = line_x(s, i);
        const std::string piece = shown_piece(std::string_view(s).substr(l.start, l.end - l.start), single, password);
        // The text rectangle is kept at least one pixel wide even when the line starts right of
        // the area.
        gfx::Rect r{x, y, std::max(x + 1, area.right), y + line_height};
        c.text(piece, r, font, ink, flags);
        auto head = [&](std::size_t to) { return width(std::string_view(s).substr(l.start, to - l.start)); };
        if (focused && e.sel_len > 0 && sel_end <= s.size()) {
            const std::size_t a = std::max(e.sel_start, l.start), b = std::min(sel_end, l.end);
            // A selection that runs over the line break shows a little past the line's end.
            const bool over_break = sel_end > l.end && e.sel_start <= l.end && !l.wrapped && i + 1 < lines.size();
            if (a < b || over_break) {
                // x2 is taken from max(a, b), so a line touched only by the break still gets a
                // band, starting at the line's end.
                const int x1 = x + head(std::min(a, l.end)), x2 = x + head(std::max(a, b)) + (over_break ? 4 : 0);
                const gfx::Rect band{x1, y, x2, y + line_height};
                c.fill(band, sys(13));
                const gfx::Rect inner = c.clip();
                c.clip_to(band);
                gfx::Rect again = r;
                c.text(piece, again, font, sys(14), flags);
                c.set_clip(inner);
            }
        }
        // The caret is a one-pixel bar on the caret's line, with its offset clamped into that
        // line.
        if (focused && i == caret_line) {
            const int cx = x + head(std::clamp(e.caret, l.start, l.end));
            c.fill({cx, y, cx + 1, y + line_height}, ink);
        }
    }
    c.set_clip(outer);
}

// A MultiLineEdit never shows password stars and wraps only without AutoHScroll. Any other edit is
// a single line.
EditView SingleLineEdit::view() const {
    const bool multi = dynamic_cast<const MultiLineEdit*>(this) != nullptr;
    return edit_view(text_area(), Text.str(), text_font(), !multi, Password && !multi, Alignment, multi && !AutoHScroll,
                     top_line_, scroll_x_, &kept_lines_);
}

// The text sits one pixel inside the border, plus one more on the left. The scroll bar's thickness
// comes off only for a multi-line edit with VScrollBar.
gfx::Rect SingleLineEdit::text_area() const {
    gfx::Rect t = client_px().inset(border_width(Border) + 1);
    t.left += 1;
    // A multi-line edit's text ends beside its scroll bar.
    if (const auto* m = dynamic_cast<const MultiLineEdit*>(this); m && m->VScrollBar) t.right -= ScrollBar::kThickness;
    return t;
}

// Disabled or DisplayOnly edits use the ButtonFace background, and disabled text uses sys(17). The
// caret and selection show only with the keyboard focus on an enabled edit.
void SingleLineEdit::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    background(c, r, Enabled() && !DisplayOnly ? BackColor : colour::ButtonFace);
    border(c, r, Border);
    EditView v = view();
    v.draw(c, edit_state(), has_keyboard_focus() && Enabled(), Enabled() ? pixel_colour(TextColor) : sys(17));
}

// The bar is placed empty with a zero range when VScrollBar is off or the inner width is at most
// twice its thickness. Otherwise the lines set its range, the visible page its page size and
// top_line its position.
void MultiLineEdit::place_bar() {
    const EditView v = view();
    const gfx::Rect inner = client_px().inset(border_width(Border));
    if (!VScrollBar || inner.width() <= 2 * ScrollBar::kThickness) bar_.place({}, 0, 0, 0);
    else
        bar_.place({inner.right - ScrollBar::kThickness, inner.top, inner.right, inner.bottom},
                   static_cast<long long>(v.lines.size()), static_cast<long long>(v.page()),
                   static_cast<long long>(v.top_line));
}

// The text is painted first and the bar placed afterwards, so the bar follows the lines laid out
// in this paint.
void MultiLineEdit::paint(gfx::Canvas& c) {
    SingleLineEdit::paint(c);
    place_bar();
    bar_.paint(c);
}

namespace {
// The field of a drop-down list at the top of the control, and the button at its right.
gfx::Rect list_field(gfx::Rect r, const gfx::FontSpec& f) {
    // The field is one line plus 8 pixels high, but never taller than the control.
    int h = std::min(r.height(), gfx::line_height(f) + 8);
    return gfx::Rect{r.left, r.top, r.right, r.top + h};
}
gfx::Rect list_button(gfx::Rect field) {
    // The button is up to 16 pixels wide, two pixels in from the field's edges, and narrower in
    // small fields. A field 10 pixels wide gives a width of 6.
    int bw = std::min(16, std::max(0, field.width() - 4));
    return gfx::Rect{field.right - 2 - bw, field.top + 2, field.right - 2, field.bottom - 2};
}
}  // namespace

gfx::Rect DropDownListBox::field_rect() const { return list_field(client_px(), text_font()); }

gfx::Rect DropDownListBox::button_rect() const { return list_button(field_rect()); }

gfx::Rect DropDownListBox::text_area() const {
    gfx::Rect field = field_rect();
    gfx::Rect button = list_button(field);
    // The text runs from 4 pixels in on the left to one pixel before the button.
    return gfx::Rect{field.left + 4, field.top + 2, button.left - 1, field.bottom - 2};
}

EditView DropDownListBox::view() const {
    // One unwrapped line, never stars, left-aligned, and scrolled only sideways.
    return edit_view(text_area(), Text.str(), text_font(), true, false, 0, false, 0, scroll_x_);
}

void DropDownListBox::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    gfx::Rect field = list_field(r, text_font());
    background(c, field, colour::WindowBackground);
    sunken(c, field);
    gfx::Rect button = list_button(field);
    c.fill(button, sys(15));
    raised(c, button);
    // The arrow is four one-pixel rows of widths 7, 5, 3 and 1, centred on the button and
    // narrowing downward.
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int i = 0; i < 4; ++i) c.fill({cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i}, gfx::Rgb{});
    // An editable list draws like an edit, with a caret and selection. Otherwise it shows the
    // selected item's text when selected_ is above 0, or else Text.
    if (AllowEdit) {
        view().draw(c, edit_state(), has_keyboard_focus() && Enabled(), pixel_colour(TextColor));
        return;
    }
    rt::String shown = selected_ > 0 ? text_of(selected_) : Text;
    gfx::Rect t = text_area();
    c.text(utf8(shown), t, text_font(), pixel_colour(TextColor),
           gfx::text::VCenter | gfx::text::SingleLine | gfx::text::NoPrefix);
}

// A round box is an outlined circle, with a filled dot four pixels inside it when checked.
void paint_check_box(gfx::Canvas& c, gfx::Rect box, bool checked, bool round) {
    if (round) {
        gfx::Pen pen{sys(16), 1};
        gfx::Rgb white = sys(5);
        c.ellipse(box, &pen, &white);
        if (checked) {
            gfx::Rgb ink{};
            c.ellipse(box.inset(4), nullptr, &ink);
        }
        return;
    }
    c.fill(box, sys(5));
    sunken(c, box);
    if (checked) {
        // The tick is seven columns, each three pixels tall. Their tops step 5, 6, 7 and then back
        // 6, 5, 4, 3, so the mark falls and then rises.
        for (int i = 0; i < 7; ++i) {
            int x = box.left + 3 + i, y = box.top + (i < 3 ? 5 + i : 9 - i);
            c.fill({x, y, x + 1, y + 3}, gfx::Rgb{});
        }
    }
}
namespace {
// A check box or radio button: the box at the left, the caption beside it.
void check_control(gfx::Canvas& c, const TextControl& t, gfx::Rect r, bool checked, bool round) {
    background(c, r, t.BackColor);
    // The box is 12 pixels when round and 13 when square, at x 0 and centred on the height. The
    // caption starts at x 17.
    int size = round ? 12 : 13;
    paint_check_box(c, gfx::Rect::xywh(0, (r.height() - size) / 2, size, size), checked, round);
    caption(c, t, {17, r.top, r.right, r.bottom}, gfx::text::VCenter | gfx::text::SingleLine, t.Enabled());
}
}  // namespace

void CheckBox::paint(gfx::Canvas& c) { check_control(c, *this, client_px(), Checked, false); }

void RadioButton::paint(gfx::Canvas& c) { check_control(c, *this, client_px(), Checked, true); }

void GroupBox::paint(gfx::Canvas& c) {
    gfx::Rect r = client_px();
    background(c, r, BackColor);
    int lh = gfx::line_height(text_font());
    // The frame starts half a line down, so the caption sits on its top edge. The second
    // rectangle, shifted by (1,1) in the lighter colour, makes the line look etched.
    gfx::Rect frame{r.left, r.top + lh / 2, r.right, r.bottom};
    gfx::Pen shadow{sys(16), 1}, light{sys(20), 1};
    c.rectangle(frame, &shadow, nullptr);
    c.rectangle(frame.offset(1, 1), &light, nullptr);
    std::string s = utf8(Text);
    if (s.empty()) return;
    gfx::Rect t{r.left + 8, r.top, r.right - 8, r.top + lh};
    gfx::Rect need = t;
    c.text(s, need, text_font(), gfx::Rgb{}, gfx::text::SingleLine | gfx::text::CalcRect);
    // The caption's ground covers the measured text plus 2 pixels each side, hiding the frame line
    // behind it. A transparent BackColor uses ButtonFace here.
    background(c, {t.left - 2, t.top, std::min(t.right, need.right + 2), t.bottom},
               is_transparent(BackColor) ? colour::ButtonFace : BackColor);
    caption(c, *this, t, gfx::text::SingleLine, Enabled());
}

void TreeView::paint(gfx::Canvas& c) {
    const gfx::Rect r = client_px();
    c.fill(r, sys(5));
    const gfx::FontSpec f = text_font();
    const auto rs = rows();
    const Geometry g = geometry(rs.size());
    const int lh = g.row_height;
    // The first painted row is kept in top_. Each row's y comes from its index, so a row without a
    // node leaves a blank slot.
    const int first = first_row(rs.size(), g);
    top_ = first;
    for (std::size_t i = static_cast<std::size_t>(first); i < rs.size(); ++i) {
        const int y = g.top + static_cast<int>(i - static_cast<std::size_t>(first)) * lh;
        if (y >= g.body.bottom) break;
        const std::int32_t h = rs[i].handle;
        const Node* n = node(h);
        if (!n) continue;
        const RowPlaces p = places(rs[i], y, g);
        // The expand button of an item with children, then its picture.
        if (!p.button.empty()) {
            gfx::Pen grey{sys(16), 1};
            gfx::Rgb white = sys(5);
            c.rectangle(p.button, &grey, &white);
            gfx::Pen ink{sys(8), 1};
            const gfx::Rect& box = p.button;
            c.line({box.left + 2, box.top + 4}, {box.right - 2, box.top + 4}, ink);
            if (!n->item.Expanded) c.line({box.left + 4, box.top + 2}, {box.left + 4, box.bottom - 2}, ink);
        }
        // SelectedPictureIndex is used only for the current item, and only when it is above 0.
        const int index = h == current_ && n->item.SelectedPictureIndex > 0 ? n->item.SelectedPictureIndex
                                                                             : n->item.PictureIndex;
        // The picture is drawn at 16×16, centred in the row.
        if (const gfx::Surface* img = p.picture ? picture(index) : nullptr)
            c.draw_image(*img, gfx::Rect::xywh(p.picture_left, y + (lh - 16) / 2, 16, 16));
        gfx::Rect t{p.label_left, y, g.body.right, y + lh};
        if (h == current_) {
            // The selection: highlighted while the tree has the focus, grey
            // otherwise, as the system shows it.
            const bool focused = has_keyboard_focus();
            // The band runs from one pixel before the label to one past it, capped at the body's
            // right edge.
            c.fill({t.left - 1, t.top, std::min(p.label_right + 1, g.body.right), t.bottom}, focused ? sys(13) : sys(15));
            c.text(utf8(n->item.Label), t, f, focused ? sys(14) : pixel_colour(TextColor),
                   gfx::text::SingleLine | gfx::text::VCenter | gfx::text::NoPrefix);
        } else {
            c.text(utf8(n->item.Label), t, f, pixel_colour(TextColor),
                   gfx::text::SingleLine | gfx::text::VCenter | gfx::text::NoPrefix);
        }
    }
    // The scroll bar is painted over the rows, and the border last, so neither is covered.
    scroll_bar(g, static_cast<int>(rs.size()), first).paint(c);
    border(c, r, Border);
}

}  // namespace ui
